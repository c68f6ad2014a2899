/*
 * Waits for a modal box by polling, records its texts, lets the answer act on it and then checks
 * that it went. The timer runs until a box is found or the polls are used up, so one watcher
 * handles one box. The recorded fields have meaning only once a box came.
 */
#include "ModalBoxWatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace zentu::test {

namespace {
constexpr int PollMs = 20;
} // namespace

// The timeout becomes a number of polls: 5000 ms at 20 ms each gives 250. A timeout below 20 ms
// gives 0, and the first poll then times out.
ModalBoxWatcher::ModalBoxWatcher(Answer answer, int timeoutMs)
    : m_answer(answer ? std::move(answer)
                      : Answer([](QWidget *box) { pressKey(box, Qt::Key_Return); })),
      m_remainingPolls(timeoutMs / PollMs) {
    m_timer.setInterval(PollMs);
    connect(&m_timer, &QTimer::timeout, this, &ModalBoxWatcher::poll);
    m_timer.start();
}

void ModalBoxWatcher::pressKey(QWidget *box, Qt::Key key) {
    QWidget *focused = QApplication::focusWidget();
    // The key goes to the focused control only if that lies inside the box; otherwise the box
    // itself gets it.
    QTest::keyClick(focused && box->isAncestorOf(focused) ? focused : box, key);
}

void ModalBoxWatcher::poll() {
    if (--m_remainingPolls < 0) {
        m_timedOut = true;
        m_timer.stop();
        return;
    }
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    // Stopped before answering, because the answer and the wait below can run the event loop,
    // where another tick would enter poll again.
    m_timer.stop();
    m_came = true;

    caption = modal->windowTitle();
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        text = box->text();
        icon = box->icon();
        for (QAbstractButton *button : box->buttons())
            buttons << button->text();
        if (box->defaultButton())
            defaultButton = box->defaultButton()->text();
    }

    // Without a window manager nothing activates the box; a user would find it active.
    QApplication::setActiveWindow(modal);
    // The answer may delete the box; the guard then turns null, where the plain pointer would
    // dangle.
    QPointer<QWidget> guard(modal);
    m_answer(modal);
    // Answering returns once the box has gone, except when the box ignored the answer.
    QTest::qWait(PollMs);
    m_dismissed = !guard || !guard->isVisible();
    if (!m_dismissed) {
        if (auto *dialog = qobject_cast<QDialog *>(guard.data()))
            dialog->reject();
        else
            guard->close();
    }
}

} // namespace zentu::test
