#pragma once

// Answers the modal windows that the code under test opens, one after the
// other, from inside their own event loops as a user would. Each step names
// the window it expects; an unexpected window, or a step that leaves its
// window open, fails the test and the window is closed so nothing hangs.

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace quilmora::testing {

class ModalScript {
 public:
  using Match = std::function<bool(QWidget*)>;
  using Answer = std::function<void(QWidget*)>;

  ModalScript() {
    timer_.setInterval(2);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  ~ModalScript() {
    timer_.stop();
    EXPECT_TRUE(steps_.empty()) << steps_.size() << " modal windows never came, the first: " << steps_.front().what;
  }
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;

  ModalScript& Then(std::string what, Match match, Answer answer) {
    steps_.push_back({std::move(what), std::move(match), std::move(answer)});
    return *this;
  }

 private:
  struct Step {
    std::string what;
    Match match;
    Answer answer;
  };

  static void Close(QWidget* widget) {
    if (auto* dialog = qobject_cast<QDialog*>(widget)) dialog->reject();
    else widget->close();
  }

  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == last_.data() || !modal->isVisible()) return;
    last_ = modal;
    if (steps_.empty()) {
      ADD_FAILURE() << "unexpected modal window " << modal->metaObject()->className() << " "
                    << modal->objectName().toStdString();
      Close(modal);
      return;
    }
    Step step = std::move(steps_.front());
    steps_.pop_front();
    if (!step.match(modal)) {
      ADD_FAILURE() << "expected " << step.what << ", got " << modal->metaObject()->className() << " "
                    << modal->objectName().toStdString();
      Close(modal);
      return;
    }
    QPointer<QWidget> answered = modal;
    step.answer(modal);
    if (answered != nullptr && answered->isVisible()) {
      ADD_FAILURE() << "the answer left " << step.what << " open";
      Close(answered);
    }
  }

  QTimer timer_;
  std::deque<Step> steps_;
  QPointer<QWidget> last_;
};

}  // namespace quilmora::testing
