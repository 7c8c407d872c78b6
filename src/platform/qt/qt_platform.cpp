#include "platform/qt/qt_platform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QRadioButton>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

#include <cstring>

#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

#include "platform/qt/help_window.h"
#include "platform/qt/main_window.h"
#include "platform/qt/template_dialog.h"

namespace quilmora::platform {
namespace {

constexpr CursorHandle kArrowHandle = 1;
constexpr CursorHandle kWaitHandle = 2;

// The file dialog's least size, when the screen has room for it.
const QSize kFileDialogSize(820, 480);

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// File names travel as the file system's bytes.
QString FromFileName(std::string_view name) { return QFile::decodeName(QByteArray(name.data(), static_cast<qsizetype>(name.size()))); }
std::string ToFileName(const QString& name) { return QFile::encodeName(name).toStdString(); }

// The extension a filter such as "*.dxf" gives a name typed without one.
QString SuffixOfFilter(const QString& filter) {
  if (!filter.startsWith(QStringLiteral("*."))) return {};
  const QString suffix = filter.mid(2);
  if (suffix.isEmpty() || suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char('?')) ||
      suffix.contains(QLatin1Char(' ')) || suffix.contains(QLatin1Char(';'))) {
    return {};
  }
  return suffix;
}

// Italian for the texts of Qt's own dialogs that its Italian translation
// leaves in English. Asked before that translation; it answers only for
// its own texts (from any thread: the file dialog reads file types in the
// background).
class MissingItalianTexts : public QTranslator {
 public:
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                    int /*n*/) const override {
    struct Text {
      const char* context;
      const char* source;
      const char* italian;
    };
    static constexpr Text kTexts[] = {
        {"QAbstractFileIconProvider", "Folder", "Cartella"},
        {"QAbstractFileIconProvider", "File Folder", "Cartella"},
        {"QAbstractFileIconProvider", "Drive", "Unità"},
    };
    for (const Text& text : kTexts) {
      if (std::strcmp(context, text.context) == 0 && std::strcmp(sourceText, text.source) == 0)
        return QString::fromUtf8(text.italian);
    }
    return {};
  }
};

// The file dialog's size and date columns in Italian: Qt writes them in the
// system's locale, which many machines have in English.
class ItalianFileColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  static constexpr int kSizeColumn = 1;
  static constexpr int kDateColumn = 3;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || files == nullptr ||
        (index.column() != kSizeColumn && index.column() != kDateColumn)) {
      return QIdentityProxyModel::data(index, role);
    }
    const QModelIndex source = mapToSource(index);
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    if (index.column() == kSizeColumn) {
      return files->isDir(source) ? QString() : italian.formattedDataSize(files->size(source));
    }
    return italian.toString(files->lastModified(source), QLocale::ShortFormat);
  }
};

// Qt's own file dialog, the same on every desktop (and one tests can
// drive), modal, with its texts in Italian.
void PrepareFileDialog(QFileDialog& dialog, QFileDialog::AcceptMode mode) {
  const bool open = mode == QFileDialog::AcceptOpen;
  SetModalDialogHints(dialog, true);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(mode);
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setLabelText(QFileDialog::LookIn, open ? QStringLiteral("Cerca in:") : QStringLiteral("Salva in:"));
  dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Nome file:"));
  dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo file:"));
  dialog.setLabelText(QFileDialog::Accept, open ? QStringLiteral("Apri") : QStringLiteral("Salva"));
  dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Annulla"));
}

// At least kFileDialogSize, when the screen has room for it and its frame.
QSize FileDialogSize(const QFileDialog& dialog) {
  QSize size = dialog.size().expandedTo(kFileDialogSize);
  if (const QScreen* screen = dialog.screen())
    size = size.boundedTo(screen->availableGeometry().size().shrunkBy(EstimatedDialogFrame()));
  return size;
}

QMessageBox::Icon BoxIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Stop: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

// While a modal window of the program runs: its id is known, it is the
// active window's fallback, and the pointer is an arrow even when a run left
// the wait cursor on (the window under the pointer sets its own cursor).
// A modal window the window manager minimizes (some offer that on every
// window, whatever its hints, and take its owners along) comes back at once
// with its owners: the program could go on only through it.
class RestoreWhenMinimized : public QObject {
 public:
  explicit RestoreWhenMinimized(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::WindowStateChange && window_->isMinimized()) {
      QTimer::singleShot(0, this, [this] {
        for (QWidget* owner = window_->parentWidget(); owner != nullptr; owner = owner->parentWidget()) {
          QWidget* top = owner->window();
          if (top->isMinimized()) top->setWindowState(top->windowState() & ~Qt::WindowMinimized);
          owner = top;
        }
        window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
        window_->raise();
        window_->activateWindow();
      });
    }
    return false;
  }

 private:
  QWidget* window_;
};

class QtPlatform::ModalScope {
 public:
  ModalScope(QtPlatform& platform, QWidget* widget) : platform_(platform), id_(platform.Register(widget)) {
    new RestoreWhenMinimized(widget);
    platform_.modalStack_.push_back(id_);
    if (platform_.cursorOverridden_) {
      QApplication::setOverrideCursor(Qt::ArrowCursor);
      arrowPushed_ = true;
    }
  }
  ~ModalScope() {
    if (arrowPushed_) QApplication::restoreOverrideCursor();
    platform_.modalStack_.pop_back();
    platform_.Unregister(id_);
  }
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;

 private:
  QtPlatform& platform_;
  WindowId id_;
  bool arrowPushed_ = false;
};

QtPlatform::QtPlatform(QString helpDirectory)
    : helpDirectory_(std::move(helpDirectory)), workers_(std::make_unique<QThreadPool>()),
      postedTo_(std::make_unique<QObject>()) {
  fileDialogDirectory_ = QDir::currentPath();
  // The main window's end ends the program, whatever other window is open.
  QApplication::setQuitOnLastWindowClosed(false);
  // Qt's own texts (file dialog, standard buttons) in the program's
  // language, those its translation lacks included; the types of files
  // follow the default locale.
  const QLocale italian(QLocale::Italian, QLocale::Italy);
  QLocale::setDefault(italian);
  translator_ = std::make_unique<QTranslator>();
  if (translator_->load(italian, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator_.get());
  }
  missingTexts_ = std::make_unique<MissingItalianTexts>();
  QCoreApplication::installTranslator(missingTexts_.get());
#if QT_CONFIG(sessionmanager)
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, [this](QSessionManager& manager) {
    bool cancel = false;
    OnCommitData(manager.allowsInteraction(), cancel);
    manager.release();
    if (cancel) manager.cancel();
  });
#endif
}

QtPlatform::~QtPlatform() {
  // The work still running ends first; what it posted is dropped with the
  // object it was posted to.
  workers_->waitForDone();
  postedTo_.reset();
  if (cursorOverridden_) QApplication::restoreOverrideCursor();
  if (help_ != nullptr && help_->parent() == nullptr) delete help_.data();
  mainWindow_.reset();
  if (missingTexts_ != nullptr) QCoreApplication::removeTranslator(missingTexts_.get());
  if (translator_ != nullptr) QCoreApplication::removeTranslator(translator_.get());
}

void QtPlatform::SetIconSource(const QIcon& icon) {
  iconSource_ = icon;
  if (mainWindow_ != nullptr && !icon.isNull()) mainWindow_->setWindowIcon(icon);
}

void QtPlatform::SetIconSource(const QString& path) { SetIconSource(QIcon(path)); }

QIcon QtPlatform::ProgramIcon() const {
  if (!iconSource_.isNull()) return iconSource_;
  if (!mainIcon_.isNull()) return mainIcon_;
  if (QFile::exists(QString::fromLatin1(kStepIconResource))) return QIcon(QString::fromLatin1(kStepIconResource));
  return QApplication::windowIcon();
}

QIcon QtPlatform::IconNamed(std::string_view name) const {
  if (!iconSource_.isNull()) return iconSource_;
  const QString text = FromUtf8(name);
  if (text.isEmpty()) return {};
  for (const QString& candidate : {QStringLiteral(":/%1.svg").arg(text), QStringLiteral(":/%1.png").arg(text), text}) {
    if (QFileInfo(candidate).isFile()) return QIcon(candidate);
  }
  return {};
}

std::vector<QString> QtPlatform::HelpDirectories() const {
  if (!helpDirectory_.isEmpty()) return {helpDirectory_};
  const QDir program(QCoreApplication::applicationDirPath());
  return {QDir::cleanPath(program.filePath(QString::fromLatin1(kInstalledHelpDirectory))),
          QDir::cleanPath(program.filePath(QString::fromLatin1(kBuildHelpDirectory)))};
}

QString QtPlatform::HelpIndexPath(std::string_view helpFile) const {
  const QFileInfo given(FromFileName(helpFile));
  const QString suffix = given.suffix().toLower();
  const bool isPage = suffix == QStringLiteral("html") || suffix == QStringLiteral("htm");
  if (isPage && given.isAbsolute()) return given.isFile() ? given.absoluteFilePath() : QString();
  const QString page = isPage ? given.filePath() : QString::fromLatin1(kHelpIndexFile);
  for (const QString& directory : HelpDirectories()) {
    const QFileInfo candidate(QDir(directory), page);
    if (candidate.isFile()) return candidate.absoluteFilePath();
  }
  return {};
}

WindowId QtPlatform::Register(QWidget* widget) {
  const WindowId id = nextId_++;
  windows_[id] = widget;
  return id;
}

void QtPlatform::Unregister(WindowId window) { windows_.erase(window); }

WindowId QtPlatform::IdOf(const QWidget* widget) const {
  for (const auto& [id, known] : windows_) {
    if (known == widget) return id;
  }
  return kNoWindow;
}

QWidget* QtPlatform::Widget(WindowId window) const {
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : it->second.data();
}

void QtPlatform::BeginStop() { stopping_ = true; }

// StatusCanvas

ClientSize QtPlatform::GetClientSize(WindowId window) {
  if (window != kMainWindowId || mainWindow_ == nullptr) return {};
  // A window not shown yet has not placed its central widget.
  if (!mainWindow_->isVisible() && mainWindow_->layout() != nullptr) mainWindow_->layout()->activate();
  const QSize size = mainWindow_->statusArea()->size();
  return {size.width(), size.height()};
}

void QtPlatform::DrawText(WindowId window, int x, int y, std::string_view text) {
  if (window != kMainWindowId || mainWindow_ == nullptr) return;
  mainWindow_->statusArea()->DrawText(x, y, FromUtf8(text));
}

void QtPlatform::DrawStatusLine(WindowId window, int x, int y, std::string_view prefix, std::string_view path) {
  if (window != kMainWindowId || mainWindow_ == nullptr) return;
  mainWindow_->statusArea()->DrawStatusLine(x, y, FromUtf8(prefix), FromFileName(path));
}

void QtPlatform::FillWhite(WindowId window, const Rect& rect) {
  if (window != kMainWindowId || mainWindow_ == nullptr) return;
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;  // an empty rectangle fills nothing
  mainWindow_->statusArea()->FillWhite(QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)));
}

void QtPlatform::ShowProgress(WindowId window, std::uint64_t done, std::uint64_t total) {
  if (window != kMainWindowId || mainWindow_ == nullptr) return;
  mainWindow_->statusArea()->ShowProgress(done, total);
}

void QtPlatform::EndProgress(WindowId window) {
  if (window != kMainWindowId || mainWindow_ == nullptr) return;
  mainWindow_->statusArea()->EndProgress();
}

CursorHandle QtPlatform::LoadCursor(CursorKind kind) { return kind == CursorKind::Wait ? kWaitHandle : kArrowHandle; }

void QtPlatform::SetCursor(CursorHandle cursor) {
  // The program's own cursor is the arrow; any other is set over the whole
  // application so that it shows during a run, which takes no events.
  if (cursor == kArrowHandle) {
    if (cursorOverridden_) QApplication::restoreOverrideCursor();
    cursorOverridden_ = false;
    return;
  }
  const QCursor shape(cursor == kWaitHandle ? Qt::WaitCursor : Qt::BlankCursor);
  if (cursorOverridden_) QApplication::changeOverrideCursor(shape);
  else QApplication::setOverrideCursor(shape);
  cursorOverridden_ = true;
}

// Platform

int QtPlatform::MessageBox(WindowId owner, std::string_view text, std::string_view caption, MessageIcon icon,
                           MessageButtons buttons) {
  return MessageBoxWithDetail(owner, text, {}, caption, icon, buttons);
}

int QtPlatform::MessageBoxWithDetail(WindowId owner, std::string_view text, std::string_view detail,
                                     std::string_view caption, MessageIcon icon, MessageButtons buttons) {
  QMessageBox box(Widget(owner));
  SetModalDialogHints(box, false);
  box.setWindowModality(Qt::ApplicationModal);
  box.setWindowTitle(FromUtf8(caption));
  box.setTextFormat(Qt::PlainText);
  box.setText(FromUtf8(text));
  if (!detail.empty()) box.setInformativeText(FromUtf8(detail));
  box.setIcon(BoxIcon(icon));
  QAbstractButton* yes = nullptr;
  if (buttons == MessageButtons::Ok) {
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
  } else {
    QPushButton* yesButton = box.addButton(QStringLiteral("&Sì"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    yes = yesButton;
    box.setDefaultButton(buttons == MessageButtons::YesNoDefaultNo ? no : yesButton);
    box.setEscapeButton(no);
  }
  ModalScope scope(*this, &box);
  box.exec();
  if (buttons == MessageButtons::Ok) return kButtonOk;
  return box.clickedButton() == yes ? kButtonYes : kButtonNo;
}

void QtPlatform::AlertBeep(AlertKind) {
  // Qt offers one system sound for every kind.
  QApplication::beep();
}

WindowId QtPlatform::ActiveWindow() {
  QWidget* active = QApplication::activeModalWidget();
  if (active == nullptr) active = QApplication::activeWindow();
  for (QWidget* widget = active; widget != nullptr; widget = widget->parentWidget()) {
    if (const WindowId id = IdOf(widget); id != kNoWindow) return id;
  }
  // Another program has the focus: the program's own window on top.
  if (!modalStack_.empty()) return modalStack_.back();
  if (mainWindow_ != nullptr && !closed_) return kMainWindowId;
  return kNoWindow;
}

bool QtPlatform::FileOpenDialog(WindowId owner, std::string& buffer) {
  // The buffer holds a filter, perhaps behind a directory to start in.
  const QString given = FromFileName(buffer);
  QString filter = given;
  QString start = fileDialogDirectory_;
  if (const qsizetype slash = given.lastIndexOf(QLatin1Char('/')); slash >= 0) {
    filter = given.mid(slash + 1);
    const QString directory = given.left(slash + 1);
    if (QFileInfo(directory).isDir()) start = QFileInfo(directory).absoluteFilePath();
  }

  QFileDialog dialog(Widget(owner), QStringLiteral("Apertura file"), start);
  dialog.setObjectName(QStringLiteral("fileOpenDialog"));
  PrepareFileDialog(dialog, QFileDialog::AcceptOpen);
  if (!filter.isEmpty()) dialog.setNameFilter(filter);
  dialog.setDefaultSuffix(SuffixOfFilter(filter));
  dialog.setProxyModel(new ItalianFileColumns(&dialog));
  // The name takes the room the other columns leave; they are as wide as
  // their headers and texts, whatever the language makes of them, and the
  // dialog is wide enough for all of them.
  if (auto* details = dialog.findChild<QTreeView*>()) {
    QHeaderView* header = details->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
      header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }
  dialog.resize(FileDialogSize(dialog));
  PlaceOnScreen(dialog, Widget(owner));

  ModalScope scope(*this, &dialog);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || chosen.front().isEmpty()) return false;
  // The name as typed, made absolute; never lower-cased or resolved through links.
  const QString path = QDir::cleanPath(QDir(start).absoluteFilePath(chosen.front()));
  fileDialogDirectory_ = QFileInfo(path).absolutePath();
  buffer = ToFileName(path);
  return true;
}

int QtPlatform::RunModalDialog(const DialogTemplate& dialog, WindowId owner, TransferRecord& record) {
  return RunDialog(dialog, owner, record, nullptr);
}

int QtPlatform::RunObservedDialog(const DialogTemplate& dialog, WindowId owner, TransferRecord& record,
                                  DialogObserver& observer) {
  return RunDialog(dialog, owner, record, &observer);
}

int QtPlatform::RunDialog(const DialogTemplate& dialog, WindowId owner, TransferRecord& record,
                          DialogObserver* observer) {
  // An observed dialog is one the picture follows: it goes beside it.
  TemplateDialog shown(dialog, ProgramIcon(), Widget(owner), observer != nullptr);
  if (!shown.Matches(record)) {
    MessageBox(owner,
               "La finestra di dialogo \"" + dialog.name + "\" non può essere mostrata: dati di scambio non validi.",
               "Quilmora", MessageIcon::Stop, MessageButtons::Ok);
    return kButtonCancel;
  }
  shown.Fill(record);
  if (observer != nullptr) {
    // After the filling: only the user's changes are told.
    const auto tell = [&shown, observer] { observer->OnDialogChanged(shown.Read()); };
    for (QWidget* control : shown.transferControls()) {
      if (auto* radio = qobject_cast<QRadioButton*>(control)) {
        QObject::connect(radio, &QRadioButton::toggled, &shown, [tell](bool on) {
          if (on) tell();
        });
      } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        QObject::connect(edit, &QLineEdit::textChanged, &shown, tell);
      }
    }
  }
  ModalScope scope(*this, &shown);
  if (shown.exec() != QDialog::Accepted) return kButtonCancel;
  record = shown.Read();
  return kButtonOk;
}

bool QtPlatform::FileSaveDialog(WindowId owner, std::string_view title, const std::vector<std::string>& filters,
                                std::string& path) {
  // The name proposed, in its folder when that exists.
  QString start = fileDialogDirectory_;
  QString proposedName;
  if (!path.empty()) {
    const QFileInfo proposed(FromFileName(path));
    if (proposed.absoluteDir().exists()) start = proposed.absolutePath();
    proposedName = proposed.fileName();
  }
  QFileDialog dialog(Widget(owner), FromUtf8(title), start);
  dialog.setObjectName(QStringLiteral("fileSaveDialog"));
  PrepareFileDialog(dialog, QFileDialog::AcceptSave);
  QStringList names;
  for (const std::string& filter : filters) names << FromUtf8(filter);
  dialog.setNameFilters(names);
  // A name typed without an extension takes the chosen filter's.
  const auto suffixOf = [](const QString& filter) {
    const qsizetype star = filter.indexOf(QStringLiteral("*."));
    const qsizetype close = filter.indexOf(QLatin1Char(')'), star);
    return star < 0 || close < 0 ? QString() : SuffixOfFilter(filter.mid(star, close - star));
  };
  if (!names.isEmpty()) dialog.setDefaultSuffix(suffixOf(names.front()));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog, suffixOf](const QString& filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
  if (!proposedName.isEmpty()) {
    // The filter of the proposed name's extension, then the name.
    const QString suffix = QFileInfo(proposedName).suffix();
    for (const QString& name : names) {
      if (suffix.isEmpty() || suffixOf(name).compare(suffix, Qt::CaseInsensitive) != 0) continue;
      dialog.selectNameFilter(name);
      dialog.setDefaultSuffix(suffixOf(name));
      break;
    }
    dialog.selectFile(proposedName);
  }
  dialog.resize(FileDialogSize(dialog));
  PlaceOnScreen(dialog, Widget(owner));

  ModalScope scope(*this, &dialog);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || chosen.front().isEmpty()) return false;
  const QString chosenPath = QDir::cleanPath(QDir(start).absoluteFilePath(chosen.front()));
  fileDialogDirectory_ = QFileInfo(chosenPath).absolutePath();
  path = ToFileName(chosenPath);
  return true;
}

void QtPlatform::ShowPicture(WindowId window, std::shared_ptr<const PictureSource> source, std::string_view note) {
  if (window != kMainWindowId || mainWindow_ == nullptr) return;
  mainWindow_->statusArea()->ShowPicture(std::move(source), FromUtf8(note));
}

void QtPlatform::ShowPictureNote(WindowId window, std::string_view note) {
  if (window != kMainWindowId || mainWindow_ == nullptr) return;
  mainWindow_->statusArea()->ShowNote(FromUtf8(note));
}

void QtPlatform::RunInBackground(std::function<void()> work) { workers_->start(std::move(work)); }

void QtPlatform::PostToEventLoop(std::function<void()> task) {
  QMetaObject::invokeMethod(postedTo_.get(), std::move(task), Qt::QueuedConnection);
}

WindowId QtPlatform::CreateMainWindow(std::string_view title, std::string_view iconName, const MenuTemplate& menu,
                                      MainWindowEvents& events) {
  if (help_ != nullptr && help_->parent() != nullptr) help_->setParent(nullptr, Qt::Window);
  events_ = &events;
  closed_ = false;
  mainWindow_ = std::make_unique<ShellMainWindow>(menu, [this] { return MayClose(); },
                                                  [this](int commandId) { OnCommand(commandId); });
  mainWindow_->setWindowTitle(FromUtf8(title));
  mainIcon_ = IconNamed(iconName);
  if (!mainIcon_.isNull()) {
    mainWindow_->setWindowIcon(mainIcon_);
    QApplication::setWindowIcon(mainIcon_);
  }
  windows_[kMainWindowId] = mainWindow_.get();
  mainWindow_->statusArea()->SetAimDrag([this](int dx, int dy) { OnAimDrag(dx, dy); });
  return kMainWindowId;
}

void QtPlatform::ShowMaximized(WindowId window) {
  QWidget* widget = Widget(window);
  if (widget == nullptr) return;
  // Without a window manager (a bare X server, some kiosk sessions) nothing
  // maximizes the window: its normal size is then the screen's free area.
  if (QScreen* screen = widget->screen()) widget->setGeometry(screen->availableGeometry());
  widget->showMaximized();
}

void QtPlatform::SetMenuCheck(WindowId window, int commandId, bool checked) {
  if (window == kMainWindowId && mainWindow_ != nullptr) mainWindow_->SetMenuCheck(commandId, checked);
}

void QtPlatform::RequestClose(WindowId window) {
  if (QWidget* widget = Widget(window)) widget->close();
}

int QtPlatform::RunEventLoop() {
  if (mainWindow_ == nullptr || closed_) return 0;
  eventLoopRunning_ = true;
  QApplication::exec();
  eventLoopRunning_ = false;
  return 0;
}

void QtPlatform::OpenHelpIndex(WindowId owner, std::string_view helpFile) {
  const QString page = HelpIndexPath(helpFile);
  if (page.isEmpty()) {
    const std::vector<QString> directories = HelpDirectories();
    const QString expected = QDir(directories.front()).filePath(QString::fromLatin1(kHelpIndexFile));
    MessageBox(owner, "Non trovo la guida del programma: manca il file " + ToFileName(QDir::toNativeSeparators(expected)) + ".",
               "Guida", MessageIcon::Exclamation, MessageButtons::Ok);
    return;
  }
  if (help_ == nullptr) {
    help_ = new HelpWindow(mainWindow_.get());
    Register(help_);
  }
  help_->ShowIndex(page);
}

bool QtPlatform::MayClose() {
  if (closed_) return true;
  // While stopping nothing reaches the program; while a modal window runs
  // the main window takes no requests of its own.
  if (stopping_ || events_ == nullptr) return false;
  if (QApplication::activeModalWidget() != nullptr) return false;
  if (!closeConfirmedBySession_ && !events_->OnCloseRequest()) return false;
  closed_ = true;
  if (help_ != nullptr) help_->close();
  // Only a running loop may be told to end: told outside it, Qt would end
  // every modal dialog's loop at once until the next exec().
  if (eventLoopRunning_) QCoreApplication::exit(0);
  return true;
}

void QtPlatform::OnCommand(int commandId) {
  if (stopping_ || events_ == nullptr) return;
  closeConfirmedBySession_ = false;
  events_->OnCommand(commandId);
}

void QtPlatform::OnAimDrag(int dx, int dy) {
  // As a menu command: not while stopping, nor past a modal window.
  if (stopping_ || events_ == nullptr || QApplication::activeModalWidget() != nullptr) return;
  events_->OnAimDrag(dx, dy);
}

void QtPlatform::OnCommitData(bool mayAsk, bool& cancel) {
  // The session is ending: the same question as any other close. The window
  // closes when the session really ends, without asking again.
  if (closed_ || stopping_ || events_ == nullptr || mainWindow_ == nullptr || !mayAsk) return;
  if (events_->OnCloseRequest()) closeConfirmedBySession_ = true;
  else cancel = true;
}

std::string QtPlatform::ReadSetting(std::string_view key) {
  const QSettings settings(QStringLiteral("Quilmora"), QStringLiteral("Quilmora"));
  return settings.value(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()))).toString().toStdString();
}

void QtPlatform::WriteSetting(std::string_view key, std::string_view value) {
  QSettings settings(QStringLiteral("Quilmora"), QStringLiteral("Quilmora"));
  settings.setValue(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())),
                    QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
}

}  // namespace quilmora::platform
