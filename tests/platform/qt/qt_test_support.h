#pragma once

// Answering the modal windows of the code under test: the answer runs inside
// the window's own event loop, as a user's action would.

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace quilmora::platform::testing {

// While it lives, waits for a modal window of type T to show and runs the
// answer on it once. The answer must end the window; if it does not, the
// test fails and the window is closed so the test cannot hang.
class ModalAnswer {
 public:
  template <typename T, typename Answer>
  static ModalAnswer For(Answer answer) {
    return ModalAnswer([answer](QWidget* widget) {
      T* typed = dynamic_cast<T*>(widget);
      if (typed == nullptr) return false;
      answer(typed);
      return true;
    });
  }

  explicit ModalAnswer(std::function<bool(QWidget*)> answer) : answer_(std::make_shared<State>()) {
    answer_->answer = std::move(answer);
    answer_->timer = new QTimer;
    answer_->timer->setInterval(2);
    std::weak_ptr<State> weak = answer_;
    QObject::connect(answer_->timer, &QTimer::timeout, [weak] {
      auto state = weak.lock();
      if (state == nullptr || state->answered) return;
      // Only a window on screen takes the user's clicks and keys.
      QPointer<QWidget> modal = QApplication::activeModalWidget();
      if (modal == nullptr || modal->windowHandle() == nullptr || !modal->windowHandle()->isExposed()) return;
      if (!state->answer(modal)) return;
      state->answered = true;
      state->timer->stop();
      if (modal != nullptr && modal->isVisible()) {
        ADD_FAILURE() << "the answer left the modal window open";
        if (auto* dialog = qobject_cast<QDialog*>(modal.data())) dialog->reject();
        else modal->close();
      }
    });
    answer_->timer->start();
  }
  ModalAnswer(ModalAnswer&&) = default;
  ~ModalAnswer() {
    if (answer_ == nullptr) return;
    answer_->timer->stop();
    delete answer_->timer;
  }

  bool answered() const { return answer_->answered; }

 private:
  struct State {
    std::function<bool(QWidget*)> answer;
    QTimer* timer = nullptr;
    bool answered = false;
  };
  std::shared_ptr<State> answer_;
};

}  // namespace quilmora::platform::testing
