#pragma once

#include "QtPrinters.h"

#include <QList>
#include <QString>
#include <deque>

namespace testsupport {

// Answers every qnMsgBox while it lives and records what was asked. Replies come from the queue
// given by answer(); 1 (OK) when it is empty.
class MsgBoxRecorder
{
public:
    struct Box
    {
        QString text;
        QString caption;
        int flags = 0;
    };

    MsgBoxRecorder();
    ~MsgBoxRecorder();
    MsgBoxRecorder(const MsgBoxRecorder &) = delete;
    MsgBoxRecorder &operator=(const MsgBoxRecorder &) = delete;

    MsgBoxRecorder &answer(int code);
    QList<Box> boxes() const { return m_boxes; }
    int count() const { return int(m_boxes.size()); }
    Box last() const { return m_boxes.isEmpty() ? Box{} : m_boxes.constLast(); }
    QStringList texts() const;
    void clear();

private:
    QList<Box> m_boxes;
    std::deque<int> m_answers;
};

} // namespace testsupport
