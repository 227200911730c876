/*
 * Installs a message box handler for the recorder's lifetime that stores each box and replies from
 * a queue, then hands handling back through SafetyNet.
 */
#include "MsgBoxRecorder.h"

#include "SafetyNet.h"

#include <qnlib/HostHooks.h>

#include <QStringList>

namespace testsupport {

MsgBoxRecorder::MsgBoxRecorder()
{
    // The handler captures this, so it must not outlive the recorder; the destructor replaces it.
    qnlib::setMsgBoxHandler([this](const QString &text, const QString &caption, int flags) {
        m_boxes.append({text, caption, flags});
        if (m_answers.empty()) return 1;
        const int code = m_answers.front();
        m_answers.pop_front();
        return code;
    });
}

MsgBoxRecorder::~MsgBoxRecorder()
{
    restoreMsgBoxHandler();
}

MsgBoxRecorder &MsgBoxRecorder::answer(int code)
{
    m_answers.push_back(code);
    return *this;
}

QStringList MsgBoxRecorder::texts() const
{
    QStringList out;
    for (const Box &b : m_boxes)
        out.append(b.text);
    return out;
}

void MsgBoxRecorder::clear()
{
    m_boxes.clear();
    m_answers.clear();
}

} // namespace testsupport
