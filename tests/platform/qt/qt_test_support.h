#pragma once

// Answering the modal windows of the code under test: the answer runs inside
// the window's own event loop, as a user's action would.

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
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

// Whether an edit field shows its whole text: drawn with the cursor at the
// text's end (where typing leaves it, and where the field scrolls to) it
// looks as with the cursor at the start. The field must not have the focus,
// or the cursor itself would differ. The cursor is left at the start.
inline bool ShowsItsTextWhole(QLineEdit& field) {
  field.setCursorPosition(static_cast<int>(field.text().size()));
  const QImage atEnd = field.grab().toImage();
  field.setCursorPosition(0);
  return field.grab().toImage() == atEnd;
}

}  // namespace quilmora::platform::testing
