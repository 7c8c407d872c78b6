#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <string>

#include <gtest/gtest.h>

#include "platform/qt/qt_platform.h"
#include "qt_test_support.h"

namespace quilmora::platform {
namespace {

using testing::ModalAnswer;

struct Seen {
  QString title;
  QFileDialog::FileMode mode = QFileDialog::ExistingFile;
  QStringList filters;
  QString directory;
};

// Types `name` into the dialog's file name field and presses Enter, as a user would.
ModalAnswer TypeName(const QString& name, Seen& seen) {
  return ModalAnswer::For<QFileDialog>([name, &seen](QFileDialog* dialog) {
    seen.title = dialog->windowTitle();
    seen.mode = dialog->fileMode();
    seen.filters = dialog->nameFilters();
    seen.directory = dialog->directory().absolutePath();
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
    auto answer = TypeName(QStringLiteral("Modelli/CasaNuova"), seen);
    ASSERT_TRUE(platform.FileOpenDialog(kNoWindow, buffer));
  }
  EXPECT_EQ(seen.title, QStringLiteral("Apertura file"));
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
  EXPECT_EQ(buffer, QDir(root.path()).filePath(QStringLiteral("Modelli/Vecchio.PRP")).toStdString());
}

TEST(FileOpenDialog, CancelLeavesTheBuffer) {
  QTemporaryDir root;
  QtPlatform platform;
  platform.SetFileDialogDirectory(root.path());
  std::string buffer = "*.dxf";
  auto answer = ModalAnswer::For<QFileDialog>([](QFileDialog* dialog) {
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QTest::keyClicks(field, QStringLiteral("Scartato"));
    dialog->reject();
  });
  EXPECT_FALSE(platform.FileOpenDialog(kNoWindow, buffer));
  EXPECT_TRUE(answer.answered());
  EXPECT_EQ(buffer, "*.dxf");
  EXPECT_EQ(platform.fileDialogDirectory(), root.path());
}

}  // namespace
}  // namespace quilmora::platform
