// The page engine: jobs, documents drawn page by page, the sections of each page, the body's
// rows and how many pages a document needs.
#include "app/SharedLibrary.h"
#include "pdf/PDFGraphics.h"
#include "platform/EventLoop.h"
#include "platform/Graphics.h"
#include "platform/Picture.h"
#include "platform/PrinterGraphics.h"
#include "platform/PrinterSetup.h"
#include "platform/WholeNumber.h"
#include "templates/Template.h"
#include "templates/TemplateFieldElement.h"
#include "templates/TemplateValues.h"

#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <algorithm>

namespace {

bool Named(const platform::XmlNode& node, const char* name) {
  return !node.IsText() && node.Name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

int HeightOf(const platform::XmlNode& node) {
  return TemplateValues::Number(node.GetAttribute(QStringLiteral("height")));
}

// The first child of that name.
const platform::XmlNode* FirstChild(const platform::XmlNode& node, const char* name) {
  for (const auto& child : node.Children()) {
    if (Named(*child, name)) return child.get();
  }
  return nullptr;
}

}  // namespace

void Template::NewJob() {
  PrintFlg = true;
  CurrTop = 0;
  CurrPage = 1;
  PagesNeeded = 0;
  CurrEntriesPrinted = 0;
  g.reset();
  p.reset();
  PageSetup.reset();
  PaperScale = 1;
  // The settings and the user are read once for the whole job.
  keptWords_.emplace();
  missingTexts_.clear();
  cutTexts_.clear();
  smallFigures_.clear();
  belowPaper_.clear();
  barcodeFaults_.clear();
  unreadablePictures_.clear();
  onPaper_.clear();
}

void Template::EndJob() {}

std::shared_ptr<platform::Graphics> Template::GetGraphics() const { return g; }
void Template::SetGraphics(std::shared_ptr<platform::Graphics> graphics) { g = std::move(graphics); }
std::shared_ptr<platform::PrinterSetup> Template::GetPageSetup() const { return PageSetup; }
void Template::SetPageSetup(std::shared_ptr<platform::PrinterSetup> setup) { PageSetup = std::move(setup); }
void Template::SetStatusProgressBar(QProgressBar* bar) { barStatus = bar; }
void Template::SetStatusLabelField(QLabel* label) { lblStatus = label; }
std::vector<QImage> Template::GetPages() const { return pages->All(); }

void Template::SetDefaults(QString& fontName, int& fontSize, bool& bold, bool& italic, bool& underline) {
  fontName = QStringLiteral("Arial");
  fontSize = 10;
  bold = false;
  italic = false;
  underline = false;
}

void Template::UpdateProgress(const QString& text) {
  if (barStatus) {
    if (barStatus->value() < barStatus->maximum()) {
      barStatus->setValue(barStatus->value() + 1);
      barStatus->repaint();
    }
  } else {
    SharedLibrary::WriteDebug(QStringLiteral("Could not update progress bar, was not setup"));
  }
  if (lblStatus) {
    lblStatus->setText(text);
    lblStatus->repaint();
  } else {
    SharedLibrary::WriteDebug(QStringLiteral("Could not update progress text, was not setup"));
  }
  SharedLibrary::WriteDebug(QStringLiteral("Template.UpdateProgress: ") + text);
}

int Template::PageTopY() const {
  return platform::ToInteger((PageSetup ? PageSetup->PageTop() : 0.0) + attTopMargin);
}

double Template::PageLeftOffset() const { return PageSetup ? PageSetup->PageLeft() : 0.0; }

void Template::Print() {
  if (auto printer = PrintFlg && !PreviewFlg ? std::dynamic_pointer_cast<platform::PrinterGraphics>(g) : nullptr) {
    PrintChosenPages(*printer);
    return;
  }
  DrawPage();
  while (CurrPage < PagesNeeded && !LayoutCancelled()) {
    if (!NewPage()) return;
    DrawPage();
  }
}

void Template::PrintChosenPages(platform::PrinterGraphics& printer) {
  // From the current page on, as Print draws.
  const int first = std::max({1, printer.FromPage(), CurrPage});
  const int last = printer.ToPage() > 0 ? std::min(printer.ToPage(), PagesNeeded) : PagesNeeded;
  const int copies = printer.CopiesToDraw();
  NoteChosenPagesPastEnd(printer.FromPage(), printer.ToPage());
  if (first > last) {
    printer.SkipDocument();
    return;
  }
  if (!printer.StartDocumentPage()) return;
  if (first == CurrPage && last == PagesNeeded && copies == 1) {
    // The whole document once: drawn as the layout goes, page after page.
    DrawPage();
    while (CurrPage < PagesNeeded && !LayoutCancelled()) {
      if (!NewPage()) return;
      DrawPage();
    }
    return;
  }
  // Collated: the chosen pages in order, once per copy; else each page as often as the copies.
  std::vector<int> pages;
  for (int copy = 0; copy < (printer.Collate() ? copies : 1); ++copy) {
    for (int page = first; page <= last; ++page) pages.insert(pages.end(), printer.Collate() ? 1 : copies, page);
  }
  for (size_t i = 0; i < pages.size(); ++i) {
    if (i > 0 && (LayoutCancelled() || !printer.NextPage())) return;
    PrintPage(pages[i]);
  }
}

void Template::NoteChosenPagesPastEnd(int from, int to) {
  // Asked once per document, from its first page.
  if (CurrPage > 1 || to <= PagesNeeded || to <= 0) return;
  const QString pages = PagesNeeded == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(PagesNeeded);
  const QString asked = from == to ? QStringLiteral("page %1").arg(to) : QStringLiteral("pages %1 to %2").arg(std::max(1, from)).arg(to);
  if (std::max(1, from) > PagesNeeded) {
    NoteOnPaper(QStringLiteral("Nothing was printed: the print dialog asked for %1, and the document has %2.").arg(asked, pages));
  } else {
    const QString printed = std::max(1, from) == PagesNeeded
                                ? QStringLiteral("page %1 was").arg(PagesNeeded)
                                : QStringLiteral("pages %1 to %2 were").arg(std::max(1, from)).arg(PagesNeeded);
    NoteOnPaper(QStringLiteral("Only %1 printed: the print dialog asked for %2, and the document has %3.")
                    .arg(printed, asked, pages));
  }
}

bool Template::LayoutCancelled() {
  if (layoutCancelled_) return true;
  // Asked at every row and every element: the request (a lock and a call) is looked at on the
  // first ask and every few milliseconds of work after, however long a row or an element takes
  // (a template of thousands of elements draws a row for seconds).
  if (sinceLayoutPoll_.isValid() && sinceLayoutPoll_.elapsed() < 5) return false;
  sinceLayoutPoll_.start();
  // The key is seen only where a watcher takes the input meanwhile; a request to quit needs no
  // event.
  if (platform::CancelWatcherActive()) platform::YieldToEventLoop();
  if (WholeDocuments) return false;
  layoutCancelled_ = platform::UserCancelled();
  return layoutCancelled_;
}

void Template::DrawPage() {
  PrintHeader();
  PrintBody();
  PrintFooter();
}

bool Template::AddPreviewPage() {
  // The sizes are held within the largest page, so the sums cannot overflow; a picture too
  // large to make is refused by NewPicture.
  const int width = attWidth + attLeftMargin + attRightMargin;
  const int height = attHeight + attTopMargin + attBottomMargin;
  QImage picture = platform::NewPicture(width, height, 16);
  if (picture.isNull()) {
    // A size no page picture may have is named as such; only a size within the bounds that
    // still cannot be made is a lack of memory.
    const qint64 points = qint64(width) * height;
    constexpr qint64 kMostPoints = platform::kMaxPictureBytes / 2;
    const bool outOfBounds = width <= 0 || height <= 0 || width > platform::kMaxPictureSide ||
                             height > platform::kMaxPictureSide || points > kMostPoints;
    SharedLibrary::MyMsgBox(
        (outOfBounds ? QStringLiteral("Page Size Out of Bounds") + SharedLibrary::EndOfLine +
                           QStringLiteral("With its margins the template's page is %1 by %2 points; a preview page is "
                                          "from 1 to %3 points a side and at most %4 points in all.")
                               .arg(width)
                               .arg(height)
                               .arg(QLocale().toString(platform::kMaxPictureSide), QLocale().toString(kMostPoints))
                     : QStringLiteral("Insufficient Memory Available")) +
        SharedLibrary::EndOfLine + QStringLiteral("Could not create the preview."));
    return false;
  }
  // The previous page's painting ends before it is put away.
  g.reset();
  if (!pages->Add(std::move(picture))) {
    SayPagesNotKept();
    return false;
  }
  g = std::make_shared<platform::Graphics>(pages->Current());
  if (PageSetup) g->Painter().translate(-PageSetup->PageLeft(), -PageSetup->PageTop());
  if (PreviewPagesDrawn) PreviewPagesDrawn(pages->Count() - 1);
  return true;
}

void Template::SayPagesNotKept() {
  if (pagesNotKeptSaid_) return;
  pagesNotKeptSaid_ = true;
  SharedLibrary::MyMsgBox(pages->Problem() + SharedLibrary::EndOfLine + QStringLiteral("Could not create the preview."));
}

void Template::EndPreviewPages() {
  g.reset();
  // A write still under way is not waited for: a page it fails to keep stays in memory.
  if (pages->WriteFailed()) SayPagesNotKept();
}

QImage Template::PagePicture(int page) {
  QImage picture = platform::NewPicture(attWidth + attLeftMargin + attRightMargin,
                                        attHeight + attTopMargin + attBottomMargin, 16);
  if (picture.isNull()) return picture;
  const std::shared_ptr<platform::Graphics> kept = g;
  const bool printing = PrintFlg;
  g = std::make_shared<platform::Graphics>(picture);
  if (PageSetup) g->Painter().translate(-PageSetup->PageLeft(), -PageSetup->PageTop());
  PrintFlg = true;
  PrintPage(page);
  // The painting ends before the picture is handed over.
  g = kept;
  PrintFlg = printing;
  return picture;
}

bool Template::NewPage() {
  ++CurrPage;
  CurrTop = PageTopY();
  if (PreviewFlg) return AddPreviewPage();
  if (PrintFlg) {
    auto printer = std::dynamic_pointer_cast<platform::PrinterGraphics>(g);
    return printer && printer->NextPage();
  }
  if (!p) return false;
  p->NextPage();
  return true;
}

void Template::PrintElements(const platform::XmlNode& section) {
  // A piece of a row: its fields choose their lines; any other element is drawn on the page
  // its top falls in.
  const bool piece = Sliced() && Named(section, "entry");
  for (const auto& child : section.Children()) {
    if (piece && !Named(*child, "field") && !InSlice(TemplateValues::Number(child->GetAttribute(QStringLiteral("top"))))) {
      continue;
    }
    if (Named(*child, "line")) {
      PrintLine(*child);
    } else if (Named(*child, "field")) {
      PrintField(*child);
    } else if (Named(*child, "image")) {
      PrintImage(*child);
    } else if (Named(*child, "barcode")) {
      PrintBarcode(*child);
    }
    platform::YieldToEventLoop();
    // A cancelled or quit layout is thrown away: the rest of a long row need not be drawn.
    if (LayoutCancelled()) return;
  }
}

int Template::SectionHeight(const platform::XmlNode& section) {
  qint64 height = HeightOf(section);
  if (Named(section, "body") || Named(section, "entry")) return static_cast<int>(height);
  for (const auto& child : section.Children()) {
    if (!Named(*child, "field")) continue;
    height = std::max<qint64>(height, qint64{TemplateValues::Number(child->GetAttribute(QStringLiteral("top")))} +
                                          HeightOf(*child));
  }
  return static_cast<int>(std::min<qint64>(height, TemplateValues::kMaxCoordinate));
}

void Template::PrintSection(const platform::XmlNode& section, bool advance) {
  PrintElements(section);
  if (advance) CurrTop += SectionHeight(section);
}

void Template::PrintSubheader() {
  if (const platform::XmlNode* node = FindNode(QStringLiteral("subheader"))) PrintSection(*node, true);
}
void Template::PrintSummary() {
  if (const platform::XmlNode* node = FindNode(QStringLiteral("summary"))) PrintSection(*node, true);
}
void Template::PrintRemit() {
  if (const platform::XmlNode* node = FindNode(QStringLiteral("remit"))) PrintSection(*node, true);
}

void Template::PrintHeader() {
  const platform::XmlNode* header = FindNode(QStringLiteral("header"));
  if (!header) return;
  if (CurrPage > 1 && hasSubheader) {
    PrintSubheader();
  } else {
    PrintSection(*header, true);
  }
}

// The totals and the remit slip go on the last page whether or not the template has a footer,
// so an invoice without one still shows what is due.
void Template::PrintFooter() {
  const bool last = CurrPage == PagesNeeded;
  if (last) {
    PrintSummary();
    if (hasRemit) {
      PrintRemit();
      return;
    }
  }
  if (const platform::XmlNode* footer = FindNode(QStringLiteral("footer"))) PrintSection(*footer, true);
}

// The body is what the page leaves after the sections drawn on it: every section of a name
// counts, as the page estimate counts them.
int Template::BodyHeightOf(int page, int pageCount) const {
  const platform::XmlNode* root = xmlTemplate ? xmlTemplate->Root() : nullptr;
  if (!root) return attHeight;
  const bool last = page == pageCount;
  const bool headerDrawn = FindNode(QStringLiteral("header")) != nullptr;
  // A file may repeat a section any number of times.
  qint64 sections = 0;
  for (const auto& child : root->Children()) {
    bool counts = false;
    if (Named(*child, "header")) {
      counts = page == 1 || !hasSubheader;
    } else if (Named(*child, "subheader")) {
      counts = page > 1 && headerDrawn;
    } else if (Named(*child, "summary")) {
      counts = last;
    } else if (Named(*child, "footer")) {
      counts = !last || !hasRemit;
    } else if (Named(*child, "remit")) {
      counts = last;
    }
    if (counts) sections += SectionHeight(*child);
  }
  return static_cast<int>(std::max<qint64>(attHeight - sections, -TemplateValues::kMaxCoordinate));
}

void Template::PrintBody() {
  const int bodyTop = CurrTop;
  BodyHeight = BodyHeightOf(CurrPage, PagesNeeded);
  const platform::XmlNode* body = FindNode(QStringLiteral("body"));
  if (!body) return;
  PrintElements(*body);
  if (const platform::XmlNode* entry = FirstChild(*body, "entry")) PrintEntryData(*entry, bodyTop);
  CurrTop = bodyTop + BodyHeight;
}

void Template::PrintEntryData(const platform::XmlNode&, int) {}

void Template::PrintEntry(const platform::XmlNode* entry) {
  // A row going on from the page before was counted there.
  if (sliceFrom_ == 0) ++CurrEntriesPrinted;
  if (entry) PrintElements(*entry);
}

void Template::PlaceRows(const platform::XmlNode& entry, int bodyTop, bool draw) {
  bool empty = true;
  // A row takes at least a point: rows of no height or less would never fill a page, and a
  // long document would pile every row on its first.
  const int pageHeight = std::max(CalculateEntryHeight(&entry), 1);
  int h = pageHeight;
  while (HasRow() && !LayoutCancelled()) {
    const int room = bodyTop + BodyHeight - CurrTop;
    const bool fits = h - rowShown_ <= room;
    if (!fits && !empty) break;
    // A row taller than the whole body shows here what the body holds and goes on over the
    // next pages, so no word of it is lost or runs off the paper.
    const int shownTo = fits ? h : RowPieceEnd(entry, rowShown_, room, h);
    if (draw) {
      sliceFrom_ = rowShown_;
      sliceTo_ = shownTo < h ? shownTo : std::numeric_limits<int>::max();
      const int top = CurrTop;
      CurrTop -= rowShown_;
      PrintEntry(&entry);
      CurrTop = top;
      sliceFrom_ = 0;
      sliceTo_ = std::numeric_limits<int>::max();
    } else if (rowShown_ == 0) {
      ++CurrEntriesPrinted;
    }
    CurrTop += shownTo - rowShown_;
    if (shownTo < h) {
      rowShown_ = shownTo;
      break;
    }
    rowShown_ = 0;
    NextRow();
    // A row of which not one line fits the body stands alone at its top and overflows it.
    if (!fits) break;
    empty = false;
    // A report keeps the page's first row height, but a row whose wrapped text needs more
    // gets it: drawn at the page's height it would print over the rows below.
    h = RowHeightPerPage() ? std::max(pageHeight, CalculateEntryHeight(&entry)) : std::max(CalculateEntryHeight(&entry), 1);
  }
}

int Template::CalculateEntryHeight(const platform::XmlNode* entry) {
  if (!entry) return 0;
  int tallest = HeightOf(*entry);
  for (const auto& child : entry->Children()) {
    int height = 0;
    if (Named(*child, "line") || Named(*child, "image") || Named(*child, "barcode")) {
      height = HeightOf(*child);
    } else if (Named(*child, "field")) {
      const auto field = RowField(*child, false);
      // An empty text still takes one line.
      const qint64 lines = field->Value.count(u'\n') + 1;
      qint64 needed = lines * (HeightOf(*child) + 2);
      // A field of more lines is measured as it is drawn: from its top in the row, its box's
      // height to the first baseline, then a line pitch (its font's, which may be taller than
      // the box) for each further line, and the gap to the next row; the next row's elements
      // at its top never meet the last line.
      if (lines > 1) {
        const qint64 top = TemplateValues::Number(child->GetAttribute(QStringLiteral("top")));
        needed = std::max(needed, top + HeightOf(*child) + (lines - 1) * qint64{LinePitch(*field)} + 2);
      }
      height = static_cast<int>(std::clamp<qint64>(needed, -TemplateValues::kMaxCoordinate, TemplateValues::kMaxRowHeight));
    }
    tallest = std::max(tallest, height);
  }
  return tallest;
}

int Template::RowPieceEnd(const platform::XmlNode& entry, int from, int room, int height) {
  if (room <= 0) return height;
  // The boxes of the row's elements and of each line of its fields' text, in the row's points,
  // as far as this page reaches; and whether anything starts below that.
  const qint64 reach = qint64{from} + room;
  std::vector<std::pair<qint64, qint64>> boxes;
  bool more = false;
  for (const auto& child : entry.Children()) {
    const qint64 top = TemplateValues::Number(child->GetAttribute(QStringLiteral("top")));
    if (Named(*child, "field")) {
      const auto field = RowField(*child, false);
      const int pitch = LinePitch(*field);
      const qsizetype lines = field->Value.count(u'\n') + 1;
      for (qsizetype i = 0; i < lines; ++i) {
        const qint64 lineTop = top + i * qint64{pitch};
        if (lineTop >= reach) {
          more = true;
          break;
        }
        boxes.emplace_back(lineTop, lineTop + pitch);
      }
    } else if (Named(*child, "line") || Named(*child, "image") || Named(*child, "barcode")) {
      boxes.emplace_back(top, top + HeightOf(*child));
      more = more || top >= reach;
    }
  }
  // Only blank room of the row is left below this page: the row ends here, as a row that
  // overflows the body did.
  if (!more) return height;
  // The end moves up above every box it would cut through, until none is cut.
  qint64 end = std::min<qint64>(reach, height);
  for (bool moved = true; moved;) {
    moved = false;
    for (const auto& [top, bottom] : boxes) {
      if (top >= from && top < end && bottom > end) {
        end = top;
        moved = true;
      }
    }
  }
  return end > from ? static_cast<int>(end) : height;
}

bool Template::RowsDependOnPageCount(const platform::XmlNode& entry) const {
  for (const auto& child : entry.Children()) {
    if (Named(*child, "field") &&
        child->GetAttribute(QStringLiteral("value")).contains(QLatin1String("totpages"), Qt::CaseInsensitive)) {
      return true;
    }
  }
  return false;
}

std::shared_ptr<TemplateFieldElement> Template::RowField(const platform::XmlNode& node, bool take) {
  const void* row = RowKey();
  // A counter or the clock may read differently when the row is drawn than when it was measured.
  static const char* const kChanging[] = {"currentry", "pagenbr", "totpages", "printdate", "printtime"};
  const QString text = node.GetAttribute(QStringLiteral("value"));
  const bool keep = row && std::none_of(std::begin(kChanging), std::end(kChanging), [&](const char* word) {
                      return text.contains(QLatin1String(word), Qt::CaseInsensitive);
                    });
  if (!keep) return GetField(node, true);
  const auto key = std::make_pair(row, &node);
  const auto found = measuredFields_.find(key);
  if (found == measuredFields_.end()) {
    auto field = GetField(node, true);
    if (!take) {
      // The page count measures every row before any is drawn: past the bound the fields are
      // measured again when drawn, so a long report's memory does not grow with its rows.
      if (measuredFields_.size() >= kMostMeasuredFields) measuredFields_.clear();
      measuredFields_.emplace(key, field);
    }
    return field;
  }
  std::shared_ptr<TemplateFieldElement> field = found->second;
  if (take) measuredFields_.erase(found);
  return field;
}

int Template::EstimatePages(int rows) const {
  if (rows == 0) return 1;
  int H = 0, G = 0, F = 0, E = 0, D = 0, C = 0;
  if (const platform::XmlNode* root = xmlTemplate ? xmlTemplate->Root() : nullptr) {
    for (const auto& child : root->Children()) {
      if (Named(*child, "header")) H = SectionHeight(*child);
      if (Named(*child, "subheader")) G = SectionHeight(*child);
      if (Named(*child, "summary")) F = SectionHeight(*child);
      if (Named(*child, "footer")) E = SectionHeight(*child);
      if (Named(*child, "remit")) D = SectionHeight(*child);
      if (Named(*child, "body")) {
        for (const auto& inner : child->Children()) {
          if (Named(*inner, "entry")) C = HeightOf(*inner);
        }
      }
    }
  }
  const qint64 P = attHeight;
  const qint64 rowsHeight = static_cast<qint64>(rows) * C;
  if (D >= 1 ? H + D + F + rowsHeight <= P : H + E + F + rowsHeight <= P) return 1;
  // When a page is no taller than a subheader and a footer the estimate never ends; the
  // dry run decides from two pages on.
  if (P <= G + E) return 2;
  // The smallest J from 2 with J * P >= H + F + D + (J - 1) * (G + E) + rowsHeight, found by
  // division: a loop would take as many steps as pages. Beyond kMaxPages it is only refused.
  const qint64 room = P - G - E;
  const qint64 need = H + F + D - (G + E) + rowsHeight;
  const qint64 J = std::max<qint64>(2, need <= 0 ? 0 : (need + room - 1) / room);
  return static_cast<int>(std::min<qint64>(J, TemplateValues::kMaxPages + 1));
}

// PagesNeeded decides only the "totpages" word here; BodyHeightOf is told the count itself.
void Template::PlacePage(const platform::XmlNode& entry, int page, int pageCount) {
  CurrPage = page;
  PagesNeeded = pageCount;
  BodyHeight = BodyHeightOf(page, pageCount);
  CurrTop = 0;
  PlaceRows(entry, 0, false);
}

std::function<void()> Template::KeepPlacement() {
  const std::function<void()> rows = KeepRowCursor();
  const int top = CurrTop, page = CurrPage, needed = PagesNeeded, printed = CurrEntriesPrinted, body = BodyHeight;
  const int shown = rowShown_;
  return [=, this] {
    rows();
    rowShown_ = shown;
    CurrTop = top;
    CurrPage = page;
    PagesNeeded = needed;
    CurrEntriesPrinted = printed;
    BodyHeight = body;
  };
}

bool Template::AllRowsPlaced(const platform::XmlNode& entry, int pageCount, std::vector<PageStart>* starts) {
  const std::function<void()> restore = KeepPlacement();
  for (int pageNumber = 1; pageNumber <= pageCount && HasRow() && !LayoutCancelled(); ++pageNumber) {
    if (starts) starts->push_back(RowsStart());
    if (PagesCounted) PagesCounted(pageNumber);
    PlacePage(entry, pageNumber, pageCount);
  }
  const bool placed = !HasRow();
  // The pages after the last row all start at the end; one start stands for them.
  if (starts && static_cast<int>(starts->size()) < pageCount) starts->push_back(RowsStart());
  restore();
  return placed;
}

// Every page but the last has the same body whatever the count, so its rows land alike in the
// dry run of every count: one pass places them page by page and, from the estimate on, tries
// whether what is left fits on that page as the last. The first count that places every row
// is the one the dry runs of each count in turn would find.
int Template::PagesByOnePass(const platform::XmlNode& entry, int estimate) {
  const std::function<void()> restore = KeepPlacement();
  int count = 0;
  for (int page = 1; count == 0; ++page) {
    if (LayoutCancelled()) {
      count = 1;
      break;
    }
    pageStarts_.push_back(RowsStart());
    if (PagesCounted) PagesCounted(page);
    if (page >= estimate) {
      PlacePage(entry, page, page);
      const bool fits = !HasRow();
      ResumeRows(pageStarts_.back());
      if (fits) {
        count = page;
        break;
      }
    }
    // Beyond the page bound the document is refused; no need to place the rest.
    if (page > TemplateValues::kMaxPages) {
      count = TemplateValues::kMaxPages + 1;
      break;
    }
    // Every page shows at least a line of a row, so this ends by the last row.
    PlacePage(entry, page, page + 1);
    if (!HasRow()) count = std::max(estimate, page + 1);
  }
  if (static_cast<int>(pageStarts_.size()) < count) pageStarts_.push_back(RowsStart());
  restore();
  return count;
}

// The estimate counts every row at the entry's own height; rows whose text wraps, and the
// sections a page repeats, need more room. The dry run finds the count that places them all.
int Template::CalculatePagesNeeded(int rows) {
  layoutCancelled_ = false;
  sinceLayoutPoll_.invalidate();
  pageStarts_.clear();
  measuredFields_.clear();
  sectionBoxes_.clear();
  // A new document: its own words, and row identities that may repeat those of the last.
  if (keptWords_) {
    keptWords_->document.reset();
    keptWords_->row.reset();
  }
  const int estimate = EstimatePages(rows);
  const platform::XmlNode* body = FindNode(QStringLiteral("body"));
  const platform::XmlNode* entry = body ? FirstChild(*body, "entry") : nullptr;
  rowShown_ = 0;
  if (!entry || !HasRow() || estimate > TemplateValues::kMaxPages) {
    pageStarts_.push_back(RowsStart());
    return estimate;
  }
  if (!RowsDependOnPageCount(*entry)) return PagesByOnePass(*entry, estimate);
  // A row that shows the page total may be as tall as the total's digits make it, so each
  // count is tried with its own dry run. Every page shows at least a line of a row (a row may
  // go on over pages), so the count is found by the page bound.
  const int last = TemplateValues::kMaxPages + 1;
  for (int pageCount = estimate; pageCount < last && !LayoutCancelled();) {
    if (AllRowsPlaced(*entry, pageCount)) {
      AllRowsPlaced(*entry, pageCount, &pageStarts_);
      return pageCount;
    }
    // Trying each count in turn took a pass over every row per count: hours for rows that wrap
    // beyond the estimate. A count below the pages the rows took when the total read this one
    // cannot hold them: the counts between have as many digits or more, and longer texts wrap
    // into no fewer lines. Only the last page's body differs, so one page less is tried.
    pageCount = std::max(pageCount + 1, PagesTaken(*entry, pageCount) - 1);
  }
  if (LayoutCancelled()) return 1;
  return last;
}

int Template::PagesTaken(const platform::XmlNode& entry, int pageCount) {
  const std::function<void()> restore = KeepPlacement();
  int page = 0;
  // The total word reads pageCount on every page; only that page has the last page's body.
  while (HasRow() && page <= TemplateValues::kMaxPages && !LayoutCancelled()) PlacePage(entry, ++page, pageCount);
  restore();
  return page;
}

bool Template::PageCountAllowed() const {
  if (PagesNeeded <= TemplateValues::kMaxPages) return true;
  SharedLibrary::MyMsgBox(QStringLiteral("The template cannot be used: it would take more than %1 pages.")
                              .arg(TemplateValues::kMaxPages) +
                          SharedLibrary::EndOfLine + QStringLiteral("Check the heights of its page and sections."));
  return false;
}

void Template::ResumeRows(const PageStart& start) {
  start.rows();
  CurrEntriesPrinted = start.printed;
  rowShown_ = start.shown;
}

bool Template::PrintPage(int page) {
  if (page < 1 || page > PagesNeeded || pageStarts_.empty()) return false;
  // Pages past the last start begin where it does: after the last row.
  const PageStart& start = pageStarts_[static_cast<size_t>(std::min<qsizetype>(page, pageStarts_.size()) - 1)];
  ResumeRows(start);
  CurrPage = page;
  CurrTop = PageTopY();
  DrawPage();
  return true;
}
