#pragma once

#include "QtPrinters.h"

#include <QDialog>
#include <QStringList>
#include <deque>
#include <functional>

namespace testsupport {

// Drives every modal dialog shown through qnlib::showModal while it lives, one queued step per
// dialog, as a person would: a step fills fields, clicks a button and returns dialog.result().
// A dialog shown with no step queued fails the running test and is rejected.
class ModalScript
{
public:
    using Step = std::function<int(QDialog &dialog)>;
    using Fill = std::function<void(QDialog &dialog)>;

    ModalScript();
    ~ModalScript();
    ModalScript(const ModalScript &) = delete;
    ModalScript &operator=(const ModalScript &) = delete;

    ModalScript &then(Step step);
    // Fills, then clicks OK (clickOk) and returns dialog.result().
    ModalScript &accept(Fill fill = {});
    // Fills, then clicks Cancel (clickCancel) and returns dialog.result().
    ModalScript &cancel(Fill fill = {});

    QStringList shown() const { return m_shown; } // objectNames of the dialogs shown, in order
    int remaining() const { return int(m_steps.size()); }

    // OK: the button named BBtnOK, else btnOK, else a button box's Ok button, else the default push
    // button is clicked; with none of them dialog.accept(). Returns dialog.result().
    static int clickOk(QDialog &dialog);
    // Cancel: BBtnCancel, btnCancel, a button box's Cancel button, else dialog.reject().
    static int clickCancel(QDialog &dialog);

private:
    std::deque<Step> m_steps;
    QStringList m_shown;
};

} // namespace testsupport
