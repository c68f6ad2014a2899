#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace zentu::test {

// Answers the next modal box that comes up, as a user would, and records what it showed.
// It polls QApplication::activeModalWidget() from a timer, so it works while the code under
// test sits in the box's own event loop. A box that the answer does not dismiss is closed by
// force, so that a faulty box fails the test instead of hanging it.
class ModalBoxWatcher : public QObject {
    Q_OBJECT

public:
    using Answer = std::function<void(QWidget *box)>;

    // Answers with Enter on the box's focused control unless told otherwise.
    explicit ModalBoxWatcher(Answer answer = {}, int timeoutMs = 5000);

    static void pressKey(QWidget *box, Qt::Key key);

    bool came() const { return m_came; }
    // False when the answer left the box up and it had to be closed by force.
    bool dismissed() const { return m_dismissed; }
    bool timedOut() const { return m_timedOut; }

    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;

private:
    void poll();

    Answer m_answer;
    QTimer m_timer;
    int m_remainingPolls;
    bool m_came = false;
    bool m_dismissed = false;
    bool m_timedOut = false;
};

} // namespace zentu::test
