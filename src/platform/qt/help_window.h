#pragma once

// The program's help: an HTML document shipped with it, shown in a window of
// its own that does not block the program.

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace quilmora::platform {

class HelpWindow : public QWidget {
 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  // Shows `indexFile` (an HTML file) from its start, and brings the window
  // to the front.
  void ShowIndex(const QString& indexFile);
  QTextBrowser* browser() const { return browser_; }

 private:
  QTextBrowser* browser_ = nullptr;
  QString index_;
};

}  // namespace quilmora::platform
