#include "platform/qt/help_window.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace quilmora::platform {

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("help"));
  setWindowTitle(QStringLiteral("Guida"));
  browser_ = new QTextBrowser(this);
  browser_->setOpenExternalLinks(true);
  // The guide wraps to the window's width. Its vertical scroll bar stays, so
  // the width never changes as the bar comes and goes: that change could
  // leave a horizontal bar behind with nothing to scroll to.
  browser_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  auto* index = new QPushButton(QStringLiteral("&Indice"), this);
  auto* back = new QPushButton(QStringLiteral("Indi&etro"), this);
  auto* forward = new QPushButton(QStringLiteral("&Avanti"), this);
  back->setEnabled(false);
  forward->setEnabled(false);
  connect(index, &QPushButton::clicked, this, [this] { browser_->setSource(QUrl::fromLocalFile(index_)); });
  connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
  connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
    const QString title = browser_->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Guida") : title);
  });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(index);
  buttons->addWidget(back);
  buttons->addWidget(forward);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(browser_);
  // Wide enough for the guide's point listing example on one line.
  resize(880, 640);
}

void HelpWindow::ShowIndex(const QString& indexFile) {
  index_ = QFileInfo(indexFile).absoluteFilePath();
  browser_->setSearchPaths({QFileInfo(index_).absolutePath()});
  const QUrl url = QUrl::fromLocalFile(index_);
  if (browser_->source() == url) browser_->reload();
  else browser_->setSource(url);
  browser_->verticalScrollBar()->setValue(0);
  show();
  raise();
  activateWindow();
}

}  // namespace quilmora::platform
