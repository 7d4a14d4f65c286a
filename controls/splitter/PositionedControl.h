#pragma once
// What a splitter reads and writes of the other controls of its window: their place in window
// coordinates (the window's content area), also for controls inside other controls, their
// parent control and page, and their kind. Kind tests are is-a tests, so a derived class counts
// as its base kind. Kinds without a Qt class of their own are marked by the dynamic property
// "controlKind": "rectangle", "placard", "imageWell", "line", or "canvas" for a self-painted
// control that is not one of ours below.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace PositionedControl {

// The window's controls in creation order (empty when the window places none).
QList<QWidget*> WindowControls(const QWidget* control);
// The width and height of the window's content area.
QSize WindowExtent(const QWidget* control);

// Left, top (window coordinates) and the logical width and height.
QRect WindowRect(const QWidget* control);
void SetWindowPos(QWidget* control, QPoint pos);
void SetExtent(QWidget* control, QSize size);

// The control that embeds this one (a group box, a tab panel for a control on one of its
// pages), or none for a control directly on the window.
QWidget* Parent(const QWidget* control);
// The page of the tab panel or page panel that the control sits on; -1 elsewhere.
int PanelIndex(const QWidget* control);
// The control's own visibility, whether or not its window shows.
bool Visible(const QWidget* control);
int LocksOf(const QWidget* control);

bool IsListBox(const QWidget* c);
bool IsCheckBox(const QWidget* c);
bool IsRadioButton(const QWidget* c);
bool IsTextField(const QWidget* c);
bool IsPopupMenu(const QWidget* c);
bool IsStaticText(const QWidget* c);
bool IsGroupBox(const QWidget* c);
bool IsTabPanel(const QWidget* c);
bool IsPagePanel(const QWidget* c);
bool IsCanvas(const QWidget* c);
bool IsRectangle(const QWidget* c);
bool IsSeparator(const QWidget* c);
bool IsPlacard(const QWidget* c);
bool IsImageWell(const QWidget* c);
bool IsLine(const QWidget* c);

// The flags read of lists, text fields and labels: a scroll bar counts unless switched off.
bool HasHorizontalScrollBar(const QWidget* c);
bool HasVerticalScrollBar(const QWidget* c);
bool IsMultiline(const QWidget* c);

}  // namespace PositionedControl
