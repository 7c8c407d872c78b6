// The desktop program under load, through the real main window offscreen with
// its menu and every dialog answered as a user would: a stop in the middle of
// a run ends the program with its number, leaving on disk what had reached
// it; and, when QUILMORA_LOAD_MB asks for it, a model of that many megabytes
// (200 for the check of a release) is projected to its end in constant memory.

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "app/shell_texts.h"
#include "app/shell_window.h"
#include "geometry/projection.h"
#include "modal_script.h"
#include "params/working_name.h"
#include "params/working_state.h"
#include "platform/qt/main_window.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_stop_handler.h"
#include "platform/qt/template_dialog.h"
#include "run/projection_run.h"
#include "support/scripted_platform.h"
#include "textio/real_format.h"
#include "textio/stop.h"
#include "job/projection_job.h"

namespace quilmora::testing {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A model of LINE entities, streamed to `path` until it holds about `bytes`;
// in the entity numbered `badEntity` (counted from 0; none when negative) the
// first Y value reads "3,5" instead of a number. Returns the number of LINE
// entities.
long WriteLineModel(const fs::path& path, std::uint64_t bytes, long badEntity = -1) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
  std::uint64_t written = 0;
  long entities = 0;
  char entity[256];
  while (written < bytes) {
    const double a = (entities % 997) * 0.125, b = 2 + (entities % 89) * 0.5;
    const int length = std::snprintf(entity, sizeof entity,
                                     "  0\r\nLINE\r\n  8\r\nMURI\r\n 10\r\n%.3f\r\n 20\r\n%s\r\n 30\r\n0.0\r\n"
                                     " 11\r\n%.3f\r\n 21\r\n%.3f\r\n 31\r\n2.75\r\n",
                                     a, entities == badEntity ? "3,5" : std::to_string(b).c_str(), b, a + 1);
    out.write(entity, length);
    written += static_cast<std::uint64_t>(length);
    ++entities;
  }
  out << "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
  return entities;
}

// Compared a block at a time: the load test's files are large.
bool SameContents(const fs::path& a, const fs::path& b) {
  std::ifstream first(a, std::ios::binary), second(b, std::ios::binary);
  std::string one(1 << 16, '\0'), other(1 << 16, '\0');
  while (first && second) {
    first.read(one.data(), static_cast<std::streamsize>(one.size()));
    second.read(other.data(), static_cast<std::streamsize>(other.size()));
    if (first.gcount() != second.gcount() || one.compare(0, first.gcount(), other, 0, second.gcount()) != 0) return false;
  }
  return first.eof() && second.eof();
}

bool IsFileDialog(QWidget* widget) { return qobject_cast<QFileDialog*>(widget) != nullptr; }
bool IsMessageBox(QWidget* widget) { return qobject_cast<QMessageBox*>(widget) != nullptr; }
ModalScript::Match IsTemplate(const char* name) {
  return [name](QWidget* widget) {
    return dynamic_cast<platform::TemplateDialog*>(widget) != nullptr && widget->objectName() == QLatin1String(name);
  };
}
void Choose(const fs::path& path, QWidget* widget) {
  auto* dialog = qobject_cast<QFileDialog*>(widget);
  dialog->selectFile(QString::fromStdString(path.string()));
  QMetaObject::invokeMethod(dialog, "accept");
}
void Press(QWidget* dialog, const char* id) { dialog->findChild<QPushButton*>(QLatin1String(id))->click(); }

// The projection command from the menu of a shown main window: the input and
// the output chosen, kind 9, centre (0, -10, 0) and radius 25, as a user
// types them. `more` answers whatever the run itself shows.
void ProjectThroughTheMenu(platform::QtPlatform& platform, const fs::path& input, const fs::path& output,
                           const std::function<void(ModalScript&)>& more = {}) {
  ModalScript script;
  script.Then("input file dialog", IsFileDialog, [&](QWidget* w) { Choose(input, w); })
      .Then("output file dialog", IsFileDialog, [&](QWidget* w) { Choose(output, w); })
      .Then("PROIEZIONE", IsTemplate("PROIEZIONE"), [](QWidget* dialog) {
        dialog->findChild<QRadioButton*>(QStringLiteral("1008"))->click();  // kind 9
        Press(dialog, "1");
      })
      .Then("DEF_PROSP", IsTemplate("DEF_PROSP"), [](QWidget* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("1550"))->setText(QStringLiteral("0"));
        dialog->findChild<QLineEdit*>(QStringLiteral("1551"))->setText(QStringLiteral("-10"));
        dialog->findChild<QLineEdit*>(QStringLiteral("1552"))->setText(QStringLiteral("0"));
        dialog->findChild<QLineEdit*>(QStringLiteral("1553"))->setText(QStringLiteral("25"));
        Press(dialog, "1");
      });
  if (more) more(script);
  platform.mainWindow()->MenuAction(kCommandProject)->trigger();
}

const ProjectionParams kParams{{0, -10, 0}, 25, 9};

// The same run through TransformDxf, for the outputs to compare with.
void ReferenceRun(const fs::path& input, const fs::path& output) {
  WorkingState state;
  state.params = kParams;
  state.inputDxfName = DeriveWorkingName(input.string(), "dxf");
  state.historyName = DeriveWorkingName((output.parent_path() / "riferimento.dxf").string(), "hst");
  state.outputDxfName = DeriveWorkingName(output.string(), "dxf");
  state.parameterName = DeriveWorkingName(output.string(), "prp");
  state.listingName = DeriveWorkingName(output.string(), "cdr");
  SilentRunEvents events;
  TransformDxf(state, events);
}

struct ShownShell {
  WorkingState state;
  platform::QtPlatform platform;
  // The program's own stop, as main() gives it.
  ShellWindow shell{state, platform, [this](const Failure& failure) { platform::EndWithStopAlert(platform, failure); }};

  explicit ShownShell(const fs::path& directory) {
    platform.SetFileDialogDirectory(QString::fromStdString(directory.string()));
    shell.Create();
  }
  bool LaidOut() {
    return QTest::qWaitFor([this] { return platform.mainWindow()->statusArea()->height() > 400; }, 5000);
  }
};

// In the child of the death test: the command, which stops.
void StopInTheMiddleOfARun(const fs::path& directory) {
  ShownShell shown(directory);
  if (!shown.LaidOut()) std::_Exit(2);
  ProjectThroughTheMenu(shown.platform, directory / "modello.dxf", directory / "vista.dxf", [&](ModalScript& script) {
    script.Then("the stop alert", IsMessageBox, [&](QWidget* widget) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (box->text() != QString::fromUtf8(kStopText) || box->windowTitle() != QString::fromUtf8(kStopCaption) ||
          box->parentWidget() != shown.platform.mainWindow()) {
        std::_Exit(3);
      }
      // Below the text: which file, which line, and why, in Italian.
      const QString detail = box->informativeText();
      const QString file = QString::fromStdString((directory / "modello.dxf").string());
      if (!detail.startsWith(QStringLiteral("File: ") + file + QStringLiteral("\nRiga: ")) ||
          !detail.endsWith(QStringLiteral("\nOperazione: lettura\nCausa: formato numerico non valido\n"
                                          "Codice di errore: 106\n") +
                           QString::fromUtf8(kOutputNotWritten))) {
        std::_Exit(5);
      }
      box->accept();
    });
  });
  std::_Exit(4);  // the run came back
}

// A malformed value far enough into the model that the output has reached
// the disk more than once when the run meets it.
TEST(DesktopUnderLoadDeathTest, AStopInTheMiddleOfARunEndsTheProgramWithItsNumber) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The death test's child runs this test again from its start: it finds
  // the directory and the models there through the environment.
  constexpr const char* kDirectoryVariable = "QUILMORA_STOP_TEST_DIRECTORY";
  constexpr long kBadEntity = 30000;
  const char* inherited = std::getenv(kDirectoryVariable);
  fs::path dir;
  std::string model;
  if (inherited != nullptr) {
    dir = inherited;
  } else {
    std::string pattern = (fs::temp_directory_path() / "quilmora-stop-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    WriteLineModel(dir / "modello.dxf", 8 << 20, kBadEntity);
    model = Contents(dir / "modello.dxf");
    setenv(kDirectoryVariable, dir.c_str(), 1);
  }
  EXPECT_EXIT(StopInTheMiddleOfARun(dir), ::testing::ExitedWithCode(kFailureInvalidNumber),
              "ERRORE NON RECUPERABILE\\. TERMINO IL PROGRAMMA\\.\nerrore 106 in lettura, file \"[^\"]*/modello\\.dxf\", "
              "riga [0-9]+");
  unsetenv(kDirectoryVariable);

  EXPECT_EQ(Contents(dir / "modello.dxf"), model);
  const std::string history = Contents(dir / "modello.hst");
  EXPECT_TRUE(history.starts_with("Programma Quilmora 1.0 - Morvane fecit Odrinal\r\n"));
  EXPECT_NE(history.find("Quilmora ortografica"), std::string::npos) << "the record is written before the model";
  EXPECT_NE(Contents(dir / "vista.prp").find("\r\n 2.50000000000000E+0001\r\n9\r\n"), std::string::npos);
  // The output is written whole or not at all: nothing of it is left, not
  // even its temporary file.
  EXPECT_FALSE(fs::exists(dir / "vista.dxf"));
  for (const auto& entry : fs::directory_iterator(dir)) {
    EXPECT_NE(entry.path().filename().string().front(), '.') << "a temporary file left: " << entry.path();
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

// Asked for with QUILMORA_LOAD_MB=200: too slow for every run of the suite.
TEST(DesktopUnderLoadTest, ALargeModelIsProjectedToItsEndInConstantMemory) {
  const char* megabytes = std::getenv("QUILMORA_LOAD_MB");
  if (megabytes == nullptr) GTEST_SKIP() << "set QUILMORA_LOAD_MB (for example 200) to project a model that large";
  std::string pattern = (fs::temp_directory_path() / "quilmora-load-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const long entities = WriteLineModel(dir / "modello.dxf", std::strtoull(megabytes, nullptr, 10) << 20);
  const std::uintmax_t bytes = fs::file_size(dir / "modello.dxf");

  ShownShell shown(dir);
  ASSERT_TRUE(shown.LaidOut());
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  const auto start = std::chrono::steady_clock::now();
  ProjectThroughTheMenu(shown.platform, dir / "modello.dxf", dir / "vista.dxf");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  const long growthKib = after.ru_maxrss - before.ru_maxrss;
  std::printf("%ld LINE entities, %.1f MB in %.2f s (%.0f MB/s), peak resident memory grew by %ld KiB\n", entities,
              static_cast<double>(bytes) / 1e6, seconds, static_cast<double>(bytes) / 1e6 / seconds, growthKib);
  EXPECT_LT(growthKib, 32 * 1024) << "the run holds no more than a few lines of the model";

  // The whole model went through: the same output as the run itself gives.
  ReferenceRun(dir / "modello.dxf", dir / "riferimento.dxf");
  EXPECT_EQ(fs::file_size(dir / "vista.dxf"), fs::file_size(dir / "riferimento.dxf"));
  EXPECT_TRUE(SameContents(dir / "vista.dxf", dir / "riferimento.dxf"));
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

}  // namespace
}  // namespace quilmora::testing
