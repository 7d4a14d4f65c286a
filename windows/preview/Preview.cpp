#include "windows/preview/Preview.h"

#include "app/NumberText.h"
#include "app/Prefs.h"
#include "controls/AmountField.h"
#include "app/SharedLibrary.h"
#include "platform/HeapRetention.h"
#include "platform/ScreenService.h"
#include "platform/Variant.h"
#include "frame/ViewerBase.h"

#include <QMoveEvent>
#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

TABRIX_REGISTER_WINDOW(Openers::PagePreview, Preview);

namespace {
const QString kRectSetting = QStringLiteral("preview window size and pos");
const QString kZoomSetting = QStringLiteral("preview zoom");
constexpr int kMinWidth = 386;
constexpr int kMinHeight = 514;
constexpr int kMaxExtent = 32000;

// A scaled extent as a whole number of pixels; scales here are always finite.
int Scaled(int extent, double scale) { return static_cast<int>(extent * scale); }
}  // namespace

// Registered beside the picture list's opener under a key of its own.
[[maybe_unused]] static const bool tabrixRegisteredDrawnPreview = [] {
  WindowFactory::Register<Preview>(Openers::DrawnPagePreview);
  return true;
}();

Preview::Preview(Openers::Caller caller, QList<QImage> pagesIn, QString pageSetup)
    : MyWindow(true, 0), CallingWindow(std::move(caller)), PageSetup(std::move(pageSetup)) {
  pageCount_ = static_cast<int>(pagesIn.size());
  drawer_ = [pages = std::move(pagesIn)](int page) { return pages.value(page - 1); };
  Build();
}

Preview::Preview(Openers::Caller caller, int count, Openers::PageDrawer drawer, QString pageSetup)
    : MyWindow(true, 0), CallingWindow(std::move(caller)), PageSetup(std::move(pageSetup)) {
  pageCount_ = drawer ? std::max(count, 0) : 0;
  drawer_ = std::move(drawer);
  Build();
}

void Preview::Build() {
  setWindowTitle(QStringLiteral("Preview"));
  // A document window with close and zoom boxes and no minimise box; resizable.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMaximizeButtonHint);
  ui.setupUi(Content());
  AdoptDesign();
  chrome_ = height() - kMinHeight;
  setMinimumSize(kMinWidth, kMinHeight + chrome_);
  setMaximumSize(kMaxExtent, kMaxExtent + chrome_);

  ui.cmbZoom->setCompleter(nullptr);
  BindNumber(ui.cmbZoom->lineEdit(), QStringLiteral("Zoom"), NumberText::Zoom());
  // Entering the zoom box selects its text, however it is entered: a zoom typed then replaces
  // the one shown ("Fit" typed after a click at the end of "100" would read "100Fit", 100 %).
  // The box takes the focus for its field; the field takes the clicks.
  ui.cmbZoom->installEventFilter(this);
  ui.cmbZoom->lineEdit()->installEventFilter(this);
  // The canvas is a plain surface the window paints itself; it is erased before each drawing.
  ui.canPreview->installEventFilter(this);

  connect(ui.btnClose, &QPushButton::clicked, this, &Preview::btnClose_Action);
  connect(ui.btnPrevious, &QPushButton::clicked, this, &Preview::btnPrevious_Action);
  connect(ui.btnNext, &QPushButton::clicked, this, &Preview::btnNext_Action);
  connect(ui.scrollHorizontal, &QScrollBar::valueChanged, ui.canPreview, qOverload<>(&QWidget::update));
  connect(ui.scrollVertical, &QScrollBar::valueChanged, ui.canPreview, qOverload<>(&QWidget::update));
  connect(ui.cmbZoom, &QComboBox::currentTextChanged, this, &Preview::cmbZoom_TextChanged);
}

bool Preview::SetUp() {
  if (CallingWindow) CallingWindow->hide();
  // The stored rectangle is the window's top-left corner and its content area's size; a missing
  // or unreadable field counts as 0 and the window's limits apply.
  const Prefs* prefs = SharedLibrary::Pref.get();
  const QList<int> rect = ViewerBase::RectFields(prefs ? prefs->GetPreferenceString(kRectSetting) : QString());
  const int width = std::clamp(rect[2], kMinWidth, kMaxExtent);
  const int height = std::clamp(rect[3], kMinHeight, kMaxExtent);
  const QRect kept = platform::ScreenService::Current().KeptOnScreen({rect[0], rect[1], width, height + chrome_});
  move(kept.topLeft());
  resize(std::max(kept.width(), kMinWidth), std::max(kept.height(), kMinHeight + chrome_));

  // Restoring the zoom counts as a change even when the text is already the one shown.
  const QString zoom = prefs ? prefs->GetPreferenceString(kZoomSetting) : QStringLiteral("100");
  if (ui.cmbZoom->currentText() == zoom) {
    cmbZoom_TextChanged();
  } else {
    ui.cmbZoom->setCurrentText(zoom);
  }
  return true;
}

void Preview::Open() {
  // The frame the window system adds is known once the window is shown: all of it stays on the
  // screen, the Zoom box and Close button at its bottom included.
  const QRect frame = frameGeometry();
  const QRect kept = platform::ScreenService::Current().KeptOnScreen(frame);
  if (kept != frame) {
    move(kept.topLeft());
    resize(std::max(width() - (frame.width() - kept.width()), kMinWidth),
           std::max(height() - (frame.height() - kept.height()), kMinHeight + chrome_));
  }
  CurrPage = 1;
  opened_ = true;
  SetScaleValues();
  ui.scrollHorizontal->setValue(0);
  ui.scrollVertical->setValue(0);
  SetScrollMaxima();
  if (pageCount_ > 0) DrawPage();
  StoreRectangle();
}

void Preview::Close() {
  if (CallingWindow) CallingWindow->show();
  // A report's maker holds its rows (over a hundred MB for a large business): they are freed,
  // and the heaps' free pages given back to the system, on a thread of their own, as both
  // take a while that the window's thread would not answer in.
  platform::FreeAsideGivingBack(std::exchange(drawer_, {}));
  pageCount_ = 0;
  shown_ = QImage();
}

const QImage* Preview::Page() const {
  if (CurrPage < 1 || CurrPage > pageCount_ || shownPage_ != CurrPage) return nullptr;
  return shown_.width() > 0 && shown_.height() > 0 ? &shown_ : nullptr;
}

void Preview::SetScaleValues() {
  // The zoom is "Fit", "Stretch" or a number read by the zoom's rules (letter case never
  // matters). Text they refuse changes nothing: the page keeps the last zoom that read, and the
  // box shows the text as refused.
  const QString text = ui.cmbZoom->currentText().trimmed().toLower();
  zoomRead_ = true;
  if (text == QLatin1String("fit") || text == QLatin1String("stretch")) {
    ClearRefusal(ui.cmbZoom->lineEdit());
    zoomMode_ = text;
  } else if (const std::optional<double> v = LiveRead(ui.cmbZoom->lineEdit())) {
    zoomMode_.clear();
    zoomPercent_ = *v;
  } else {
    zoomRead_ = false;
  }
  const QImage* page = Page();
  if (!page) {
    ScaleWidth = ScaleHeight = 1.0;
    return;
  }
  const QSize canvas = ui.canPreview->size();
  ScaleWidth = double(canvas.width()) / page->width();
  ScaleHeight = double(canvas.height()) / page->height();
  if (zoomMode_ == QLatin1String("fit")) {
    ScaleWidth = ScaleHeight = std::min(ScaleWidth, ScaleHeight);
  } else if (zoomMode_ == QLatin1String("stretch")) {
    // Both ratios stay: the page fills the canvas, distorted.
  } else {
    // 0 (an empty box) draws the page at its own size; above 1,000 % it is drawn ten times.
    double scale = zoomPercent_ / 100.0;
    if (zoomPercent_ <= 0 || zoomPercent_ == 100) scale = 1.0;
    else if (zoomPercent_ > 1000) scale = 10.0;
    ScaleWidth = ScaleHeight = scale;
  }
}

void Preview::SetScrollMaxima() {
  const QImage* page = Page();
  const QSize canvas = ui.canPreview->size();
  const int vertical = page ? Scaled(page->height(), ScaleHeight) - canvas.height() : 0;
  const int horizontal = page ? Scaled(page->width(), ScaleWidth) - canvas.width() : 0;
  ui.scrollVertical->setMaximum(std::max(0, vertical));
  ui.scrollHorizontal->setMaximum(std::max(0, horizontal));
}

void Preview::DrawPage() {
  // Drawn here rather than while painting: the drawing may let the event loop run. The page
  // counts as shown from the start, so nothing draws it twice meanwhile.
  if (shownPage_ != CurrPage && CurrPage >= 1 && CurrPage <= pageCount_) {
    shownPage_ = CurrPage;
    shown_ = QImage();
    QImage picture = drawer_(CurrPage);
    if (shownPage_ == CurrPage) shown_ = std::move(picture);
  }
  ShowPageCount();
  // Pages of one job may differ in size; the scroll bars follow the page shown.
  SetScaleValues();
  SetScrollMaxima();
  ui.canPreview->update();
}

void Preview::ShowPageCount() {
  QString total = QString::number(pageCount_);
  if (pagesComing_) total = pagesSoFar_ > 0 ? NumberText::Grouped(pagesSoFar_, 0) + QStringLiteral(" …") : QStringLiteral("…");
  ui.lblPageCount->setText(QString::number(CurrPage) + QStringLiteral(" of ") + total);
}

void Preview::ShowPagesComing() {
  pagesComing_ = true;
  pagesSoFar_ = 0;
  countShown_.invalidate();  // the first count of a new making shows at once
  DrawPage();
}

void Preview::ShowPagesCounted(int pagesSoFar) {
  // A count laid out again from its start (a total that decides the rows' height) never goes back.
  if (!pagesComing_ || pagesSoFar <= pagesSoFar_) return;
  pagesSoFar_ = pagesSoFar;
  if (countShown_.isValid() && countShown_.elapsed() < 100) return;
  countShown_.start();
  ShowPageCount();
}

void Preview::ShowPagesMade(int count) {
  if (!pagesComing_ || count <= pageCount_) return;
  pageCount_ = count;
  ShowPagesCounted(count);
}

void Preview::SetPages(int count, Openers::PageDrawer drawer) {
  pagesComing_ = false;
  pageCount_ = drawer ? std::max(count, 0) : 0;
  drawer_ = std::move(drawer);  // the first pages' maker, and the memory it holds, go
  CurrPage = std::clamp(CurrPage, 1, std::max(pageCount_, 1));
  shownPage_ = 0;
  shown_ = QImage();
  DrawPage();
}

QRect Preview::PageRect() const {
  const QImage* page = Page();
  if (!page) return {};
  const QSize canvas = ui.canPreview->size();
  const int width = Scaled(page->width(), ScaleWidth);
  const int height = Scaled(page->height(), ScaleHeight);
  const int x = page->width() * ScaleWidth > canvas.width() ? -ui.scrollHorizontal->value() : 0;
  const int y = page->height() * ScaleHeight > canvas.height() ? -ui.scrollVertical->value() : 0;
  return {x, y, width, height};
}

void Preview::canPreview_Paint(QPainter& painter) {
  const QRect target = PageRect();
  SharedLibrary::WriteDebug(QStringLiteral("PREVIEW ZOOM:   ScaleWidth = ") + QString::number(ScaleWidth) +
                            QStringLiteral(", ScaleHeight = ") + QString::number(ScaleHeight));
  SharedLibrary::WriteDebug(QStringLiteral("PREVIEW SCROLL: Horizontal = ") + QString::number(target.x()));
  SharedLibrary::WriteDebug(QStringLiteral("PREVIEW SCROLL: Vertical   = ") + QString::number(target.y()));
  painter.fillRect(ui.canPreview->rect(), QColor(100, 100, 100));
  if (const QImage* page = Page(); page && !target.isEmpty()) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, *page);
  }
}

bool Preview::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui.cmbZoom || watched == ui.cmbZoom->lineEdit()) {
    if (event->type() == QEvent::FocusIn) {
      zoomEntered_ = true;
      QMetaObject::invokeMethod(ui.cmbZoom->lineEdit(), &QLineEdit::selectAll, Qt::QueuedConnection);
    } else if (event->type() == QEvent::MouseButtonRelease && zoomEntered_) {
      // The click that entered the box placed the insertion point; the whole text is chosen instead.
      zoomEntered_ = false;
      ui.cmbZoom->lineEdit()->selectAll();
    } else if (event->type() == QEvent::KeyPress || event->type() == QEvent::FocusOut) {
      zoomEntered_ = false;
    }
  }
  if (watched == ui.canPreview) {
    if (event->type() == QEvent::Paint) {
      QPainter painter(ui.canPreview);
      canPreview_Paint(painter);
      return true;
    }
    // The canvas follows the window by its locks; the scale and scroll range follow the canvas.
    if (event->type() == QEvent::Resize && opened_) {
      SetScaleValues();
      SetScrollMaxima();
    }
  }
  return MyWindow::eventFilter(watched, event);
}

void Preview::btnClose_Action() { close(); }

void Preview::btnPrevious_Action() {
  if (pageCount_ == 0 || CurrPage <= 1) return;
  --CurrPage;
  DrawPage();
}

void Preview::btnNext_Action() {
  if (pageCount_ == 0 || CurrPage >= pageCount_) return;
  ++CurrPage;
  DrawPage();
}

void Preview::cmbZoom_TextChanged() {
  SetScaleValues();
  // Unlike a plain text change, the range follows the new scale, so all of a zoomed page is reachable.
  SetScrollMaxima();
  // Only a zoom that reads is kept for the next preview.
  if (SharedLibrary::Pref && zoomRead_) {
    SharedLibrary::Pref->UpdatePreference(kZoomSetting, ui.cmbZoom->currentText());
  }
  ui.canPreview->update();
}

void Preview::StoreRectangle() {
  if (!opened_ || !SharedLibrary::Pref) return;
  const QPoint corner = pos();
  SharedLibrary::Pref->UpdatePreference(
      kRectSetting, QStringLiteral("%1,%2,%3,%4").arg(corner.x()).arg(corner.y()).arg(width()).arg(height() - chrome_));
}

void Preview::moveEvent(QMoveEvent* event) {
  MyWindow::moveEvent(event);
  StoreRectangle();
}

void Preview::resizeEvent(QResizeEvent* event) {
  MyWindow::resizeEvent(event);
  if (!opened_) return;
  SetScaleValues();
  SetScrollMaxima();
  StoreRectangle();
}
