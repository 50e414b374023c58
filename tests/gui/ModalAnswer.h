#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace rv::test {

// Answers a modal window from the event loop: as soon as the active modal widget is a W, the answer is called with
// it, once. The test checks answered() afterwards, so that a window that never came shows as a failure.
template <typename W> class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(W *)> answer) : m_answer(std::move(answer)) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *w = qobject_cast<W *>(QApplication::activeModalWidget())) {
                m_timer.stop();
                m_answered = true;
                m_answer(w);
            }
        });
        m_timer.start();
    }

    bool answered() const { return m_answered; }

private:
    std::function<void(W *)> m_answer;
    QTimer m_timer;
    bool m_answered = false;
};

} // namespace rv::test
