#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

class QFrame;
class QLabel;
class QPushButton;

namespace Ui {
class TBaseDialogForm;
}

// The common ancestor of the library's modal dialogs: dialog border, the host's font, a header strip
// (PanelHead with LabelDesc) and a footer (PanelFoot with BBtnOK "确定" and BBtnCancel "取消"),
// a tab order that follows the screen layout, and the host's skin.
//
// Descendants put their controls into PanelClient (the area between header and footer), e.g.
// `ui->setupUi(PanelClient)` with a QWidget form, and then run FormCreate(). A dialog whose FormCreate
// has not run by its first show runs it then. FormShow runs at every show; an override calls the
// base first. BBtnOK has no result of its own: a descendant connects its click (or accepts);
// BBtnCancel and Esc reject the dialog (QDialog::Rejected, the Cancel result).
// No button is the dialog's default: Enter in a field never presses OK. A button presses on Enter
// (and Space) only while it holds the focus.
class TBaseDialogForm : public QDialog
{
    Q_OBJECT
public:
    explicit TBaseDialogForm(QWidget *parent = nullptr);
    ~TBaseDialogForm() override;

    // Components, named as objectNames.
    QFrame *PanelFoot = nullptr;
    QPushButton *BBtnOK = nullptr;
    QPushButton *BBtnCancel = nullptr;
    QFrame *PanelHead = nullptr;
    QLabel *ImageTool = nullptr;
    QLabel *LabelTitle = nullptr;
    QLabel *LabelDesc = nullptr;
    QLabel *imgbg = nullptr;
    QFrame *Bevel1 = nullptr;
    QFrame *Bevel2 = nullptr;
    QLabel *lblSubTitleBottomLine = nullptr;
    QWidget *PanelClient = nullptr;

    // Creation handler: ArrangeTabOrder, then the host's skin. Runs once.
    virtual void FormCreate();
    // Show handler: hides LabelTitle, ImageTool, Bevel1 and Bevel2 and lets a skinned frame take effect.
    virtual void FormShow();
    bool formCreated() const { return m_created; }

    // Gives the focusable direct children of the form (PanelClient's children count as the form's
    // own) tab positions 0, 1, 2, ... in reading order: top to bottom, left to right within a row.
    void ArrangeTabOrder();
    // Top difference, then left difference, of two controls in form coordinates; 0 for the same
    // control or a missing one.
    static int CompareControlPos(void *a, void *b);
    // The tab position ArrangeTabOrder gave a control; -1 when it gave none.
    static int TabOrder(const QWidget *control);

    // The client area size a descendant's layout asks for. From the first show on the size is fixed
    // (the dialog is not resizable by the user); a later call changes the fixed size.
    void setClientSize(int width, int height);

    // The dialog font: "宋体" (or the installed CJK font) at the given pixel size.
    static QFont dialogFont(int pixelSize = 12);
    // The OK and Cancel glyphs (normal and disabled pictures).
    static QIcon okGlyph();
    static QIcon cancelGlyph();

protected:
    void showEvent(QShowEvent *event) override;
    // Enter on a focused button presses it (Space does so by itself).
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void centreOnMainWindow();
    // Gives the focus to the first control of the tab order that can take it.
    void focusFirstControl();

private:
    Ui::TBaseDialogForm *ui;
    QList<QPointer<QWidget>> m_tabChain; // the tab order ArrangeTabOrder set
    bool m_created = false;
    bool m_sizeFixed = false;
};
