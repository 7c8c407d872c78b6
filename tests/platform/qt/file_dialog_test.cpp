/*
 * Drives the platform's open and save dialogs through live QFileDialog widgets and checks the flag
 * and path each call gives back. The calls block while the dialog is up, so a test sets up its
 * ModalAnswer first; the callback then runs inside the call, reads the dialog and ends it with
 * Enter or reject. What the callback learns is copied into locals, or checked on the spot while
 * the dialog is open. The string passed by reference works both ways: filter or proposed path in,
 * chosen path out.
 */
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <fstream>

#include <string>

#include <gtest/gtest.h>

#include "platform/qt/qt_platform.h"
#include "qt_test_support.h"

namespace quilmora::platform {
namespace {

using testing::ModalAnswer;

// Copied while the dialog is open, for checks made after it has closed. The default mode differs
// from the AnyFile expected below, so a callback that never ran fails that check.
struct Seen {
  QString title;
  QFileDialog::FileMode mode = QFileDialog::ExistingFile;
  QStringList filters;
  QString directory;
};

// Types `name` into the dialog's file name field and presses Enter, as a user would.
ModalAnswer TypeName(const QString& name, Seen& seen) {
  // The callback runs after TypeName has returned: name is captured by value because the caller's
  // temporary is gone by then, while seen is a reference and must outlive the answer.
  return ModalAnswer::For<QFileDialog>([name, &seen](QFileDialog* dialog) {
    seen.title = dialog->windowTitle();
    seen.mode = dialog->fileMode();
    seen.filters = dialog->nameFilters();
    seen.directory = dialog->directory().absolutePath();
    // This is the object name inside Qt's own widget dialog; a native system dialog has no such
    // child to find.
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(field, nullptr);
    field->clear();
    QTest::keyClicks(field, name);
    QTest::keyClick(field, Qt::Key_Return);
  });
}

TEST(FileOpenDialog, ReturnsTheTypedPathWithTheFiltersExtensionAdded) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("Modelli")));
  QtPlatform platform;
  platform.SetFileDialogDirectory(root.path());

  // A file that does not exist yet, in a folder below, in mixed case.
  std::string buffer = "*.dxf";
  Seen seen;
  {
    // Named, so that it lives through the call below; the inner block ends it before the next
    // answer is set up.
    auto answer = TypeName(QStringLiteral("Modelli/CasaNuova"), seen);
    ASSERT_TRUE(platform.FileOpenDialog(kNoWindow, buffer));
  }
  EXPECT_EQ(seen.title, QStringLiteral("Apertura file"));
  // AnyFile accepts a name that does not exist yet; ExistingFile would refuse CasaNuova and keep
  // the dialog open.
  EXPECT_EQ(seen.mode, QFileDialog::AnyFile);
  EXPECT_EQ(seen.filters, QStringList{QStringLiteral("*.dxf")});
  EXPECT_EQ(seen.directory, QDir(root.path()).absolutePath());
  EXPECT_EQ(buffer, QDir(root.path()).filePath(QStringLiteral("Modelli/CasaNuova.dxf")).toStdString());

  // The next dialog starts where the last choice was; a typed extension
  // stays as typed.
  buffer = "*.prp";
  {
    auto answer = TypeName(QStringLiteral("Vecchio.PRP"), seen);
    ASSERT_TRUE(platform.FileOpenDialog(kNoWindow, buffer));
  }
  EXPECT_EQ(seen.directory, QDir(root.path()).filePath(QStringLiteral("Modelli")));
  // The bare name resolves against Modelli, and .PRP already satisfies *.prp despite its case, so
  // the result is not Vecchio.PRP.prp.
  EXPECT_EQ(buffer, QDir(root.path()).filePath(QStringLiteral("Modelli/Vecchio.PRP")).toStdString());
}

TEST(FileOpenDialog, CancelLeavesTheBuffer) {
  QTemporaryDir root;
  QtPlatform platform;
  platform.SetFileDialogDirectory(root.path());
  std::string buffer = "*.dxf";
  auto answer = ModalAnswer::For<QFileDialog>([](QFileDialog* dialog) {
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // Text is typed before the cancel so that a buffer filled from the field in spite of it would
    // show.
    QTest::keyClicks(field, QStringLiteral("Scartato"));
    dialog->reject();
  });
  EXPECT_FALSE(platform.FileOpenDialog(kNoWindow, buffer));
  EXPECT_TRUE(answer.answered());
  EXPECT_EQ(buffer, "*.dxf");
  EXPECT_EQ(platform.fileDialogDirectory(), root.path());
}

// The dialog's texts in Italian whatever the system's locale, and its
// columns as wide as their headers and their texts.
TEST(FileOpenDialog, SpeaksItalianAndShowsItsColumnsWhole) {
  QTemporaryDir root;
  ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("Modelli")));
  const QString model = QDir(root.path()).filePath(QStringLiteral("casa.dxf"));
  // The temporary stream closes at the end of this statement, so all 3000 bytes are on disk before
  // the dialog reads the size.
  std::ofstream(model.toStdString()) << std::string(3000, 'x');
  QtPlatform platform;
  platform.SetFileDialogDirectory(root.path());
  EXPECT_EQ(QLocale().language(), QLocale::Italian);
  const QLocale italian(QLocale::Italian, QLocale::Italy);

  std::string buffer = "*.dxf";
  auto answer = ModalAnswer::For<QFileDialog>([&](QFileDialog* dialog) {
    EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    auto* details = dialog->findChild<QTreeView*>();
    ASSERT_NE(details, nullptr);
    // Hides the outer model, which is the file's path; the date check below therefore builds that
    // path again from root.
    QAbstractItemModel* model = details->model();
    const QModelIndex folder = details->rootIndex();
    // The file model fills in from the event loop, so the rows must be waited for: the folder
    // Modelli and casa.dxf make 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(folder) == 2; }, 5000));
    // The columns fill in as the files are looked at.
    QTest::qWait(200);
    // Finds the row by its name, so the sort order does not matter. An unknown name gives an empty
    // string, which fails the comparisons below.
    auto cell = [&](const QString& name, int column) {
      for (int row = 0; row < model->rowCount(folder); ++row)
        if (model->index(row, 0, folder).data().toString() == name)
          return model->index(row, column, folder).data().toString();
      return QString();
    };
    EXPECT_EQ(cell(QStringLiteral("Modelli"), 2), QStringLiteral("Cartella"));
    // 3000 / 1024 is about 2.93, written with the Italian decimal comma.
    EXPECT_EQ(cell(QStringLiteral("casa.dxf"), 1), italian.formattedDataSize(3000));
    EXPECT_EQ(cell(QStringLiteral("casa.dxf"), 3),
              italian.toString(QFileInfo(QDir(root.path()).filePath(QStringLiteral("casa.dxf"))).lastModified(),
                               QLocale::ShortFormat));
    QHeaderView* header = details->header();
    const QStringList titles = {QStringLiteral("Nome"), QStringLiteral("Dimensione"), QStringLiteral("Tipo"),
                                QStringLiteral("Data di modifica")};
    const QFontMetrics metrics(details->font());
    for (int column = 0; column < 4; ++column) {
      EXPECT_EQ(model->headerData(column, Qt::Horizontal).toString(), titles[column]);
      EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << column;
      for (int row = 0; row < model->rowCount(folder); ++row) {
        const QString text = model->index(row, column, folder).data().toString();
        // Strictly wider than the text, since a cell also needs room for its margins. An empty
        // text measures 0 and asks only for a visible column.
        EXPECT_GT(header->sectionSize(column), metrics.horizontalAdvance(text)) << text.toStdString();
      }
    }
    dialog->reject();
  });
  EXPECT_FALSE(platform.FileOpenDialog(kNoWindow, buffer));
  EXPECT_TRUE(answer.answered());
}

}  // namespace
}  // namespace quilmora::platform

namespace quilmora::platform {
namespace {

// The save dialog opens on the name proposed, in its folder, with the filter
// of its extension chosen; Enter takes it as it stands.
TEST(FileSaveDialog, OpensOnTheProposedNameInItsFolder) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("uscite")));
  QtPlatform platform;
  platform.SetFileDialogDirectory(root.path());
  const std::vector<std::string> filters = {"Immagine PNG (*.png)", "Disegno SVG (*.svg)", "Documento PDF (*.pdf)"};
  struct Case {
    // An empty directory means that the dialog is expected to fall back to the root.
    QString proposed;  // below the root
    QString directory;
    QString filter;
  };
  const QString outputs = QStringLiteral("uscite");
  // The folder manca is never created: manca/casa.pdf must open in the root with the name casa.pdf
  // kept, and come back as casa.pdf directly below the root.
  for (const Case& c : {Case{QStringLiteral("uscite/casa.svg"), outputs, QStringLiteral("Disegno SVG (*.svg)")},
                        Case{QStringLiteral("uscite/casa.png"), outputs, QStringLiteral("Immagine PNG (*.png)")},
                        Case{QStringLiteral("manca/casa.pdf"), QString(), QStringLiteral("Documento PDF (*.pdf)")}}) {
    SCOPED_TRACE(c.proposed.toStdString());
    std::string path = QDir(root.path()).filePath(c.proposed).toStdString();
    QString directory, filter, name;
    {
      auto answer = ModalAnswer::For<QFileDialog>([&](QFileDialog* dialog) {
        directory = dialog->directory().absolutePath();
        filter = dialog->selectedNameFilter();
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(field, nullptr);
        name = field->text();
        // None of the proposed files exists, so Enter meets no overwrite question.
        QTest::keyClick(field, Qt::Key_Return);
      });
      ASSERT_TRUE(platform.FileSaveDialog(kNoWindow, "Esporta immagine", filters, path));
    }
    const QString folder = c.directory.isEmpty() ? root.path() : QDir(root.path()).filePath(c.directory);
    EXPECT_EQ(directory, QDir(folder).absolutePath());
    EXPECT_EQ(filter, c.filter);
    EXPECT_EQ(name, QFileInfo(c.proposed).fileName());
    EXPECT_EQ(path, QDir(folder).filePath(QFileInfo(c.proposed).fileName()).toStdString());
    // An accepted dialog can move the starting folder, as the open test shows. Without this reset
    // the manca case could start in uscite instead of the root.
    platform.SetFileDialogDirectory(root.path());
  }
}

}  // namespace
}  // namespace quilmora::platform
