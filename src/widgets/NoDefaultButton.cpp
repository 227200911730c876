#include "NoDefaultButton.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QPointer>
#include <QPushButton>

namespace {

// Watches the box's window: a window is shown after its children, so its show event comes after
// the box has picked its default.
class NoDefaultFilter : public QObject
{
public:
    explicit NoDefaultFilter(QDialogButtonBox *box) : QObject(box), m_box(box) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && m_box) {
            for (QAbstractButton *b : m_box->buttons()) {
                if (auto *push = qobject_cast<QPushButton *>(b)) {
                    push->setAutoDefault(false);
                    push->setDefault(false);
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QDialogButtonBox> m_box;
};

} // namespace

void keepWithoutDefaultButton(QDialogButtonBox *box)
{
    if (!box) return;
    for (QAbstractButton *b : box->buttons()) {
        if (auto *push = qobject_cast<QPushButton *>(b)) {
            push->setAutoDefault(false);
            push->setDefault(false);
        }
    }
    box->window()->installEventFilter(new NoDefaultFilter(box));
}
