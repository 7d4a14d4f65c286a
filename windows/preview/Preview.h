#pragma once
// The page preview: rendered page pictures shown one at a time on a grey ground, with a zoom
// choice, scroll bars and previous/next buttons. The window that opened it stays hidden while
// the preview is open. It stores nothing but its own rectangle and zoom choice.
#include "ui_Preview.h"

#include "frame/MyWindow.h"
#include "frame/Openers.h"

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QString>

class Preview : public MyWindow {
  Q_OBJECT
public:
  // caller: hidden while the preview is open (none allowed); pages: page 1 first, shared with
  // the caller but kept by the preview, since a report window is gone right after opening it;
  // pageSetup: the renderer's page setup text, kept but not read.
  Preview(Openers::Caller caller, QList<QImage> pages, QString pageSetup = {});
  // The same for pages drawn only when shown, so a long report does not hold a picture of
  // every page: the drawer (kept by the preview, with whatever it needs) draws page 1 to count.
  Preview(Openers::Caller caller, int count, Openers::PageDrawer drawer, QString pageSetup = {});

  bool SetUp() override;

  Openers::Caller CallingWindow;
  int CurrPage = 1;
  QString PageSetup;
  double ScaleWidth = 1.0;
  double ScaleHeight = 1.0;

  // Shows page CurrPage: its picture drawn when it is not the one shown, the page count label,
  // then a repaint.
  void DrawPage();
  // The scales from the zoom text, the canvas size and the size of the current page.
  void SetScaleValues();

  QPushButton* btnClose() { return ui.btnClose; }
  QPushButton* btnPrevious() { return ui.btnPrevious; }
  QPushButton* btnNext() { return ui.btnNext; }
  QLabel* lblPageCount() { return ui.lblPageCount; }
  QWidget* canPreview() { return ui.canPreview; }
  QScrollBar* scrollVertical() { return ui.scrollVertical; }
  QScrollBar* scrollHorizontal() { return ui.scrollHorizontal; }
  QComboBox* cmbZoom() { return ui.cmbZoom; }

  void btnClose_Action();
  void btnPrevious_Action();
  void btnNext_Action();
  void cmbZoom_TextChanged();

  // The offset and size at which the current page is drawn (empty when nothing is drawn).
  QRect PageRect() const;
  int PageCount() const { return pageCount_; }
  // A long report opens on its first page while the rest is made: the page count reads
  // "1 of …" until the whole report's pages replace the first ones (page 1 drawn again, as
  // its page total may change).
  void ShowPagesComing();
  // While they are made: "1 of 1,200 …", the count as far as it has come (a few times a second).
  void ShowPagesCounted(int pagesSoFar);
  // Pages that can be shown while the rest are made (a run of invoices, drawn in page order):
  // the first count pages can be paged through, "2 of 40 …".
  void ShowPagesMade(int count);
  void SetPages(int count, Openers::PageDrawer drawer);
  bool PagesComing() const { return pagesComing_; }
  // The picture of the current page as DrawPage drew it; none when it is empty or not drawn.
  const QImage* Page() const;

protected:
  void Open() override;
  void Close() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  // The last zoom that read: "fit", "stretch", or empty for zoomPercent_.
  QString zoomMode_;
  double zoomPercent_ = 100;
  bool zoomRead_ = true;  // the box's text read as a zoom
  bool zoomEntered_ = false;  // the zoom box just got the focus

  void canPreview_Paint(QPainter& painter);
  // The scroll maxima from the page at its current scale; never below 0.
  void SetScrollMaxima();
  void ShowPageCount();
  void StoreRectangle();
  void Build();

  Ui::Preview ui;
  // Height the menu bar adds to the content area.
  int chrome_ = 0;
  bool opened_ = false;
  int pageCount_ = 0;
  bool pagesComing_ = false;
  int pagesSoFar_ = 0;
  QElapsedTimer countShown_;
  Openers::PageDrawer drawer_;
  // The picture of the page last shown, the only one held.
  mutable QImage shown_;
  mutable int shownPage_ = 0;
};
