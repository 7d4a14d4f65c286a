#pragma once
// A template file read into memory: the page geometry of its root, which sections it has and,
// for the editor, one TemplateSection and one group of element shapes per section. The loaded
// document stays in the object; page drawing looks its sections up by name every time.
// Renderers (invoices, reports) derive from it; the editor uses it as it is and writes the
// template back with SaveXMLTemplate.
#include "platform/Object2D.h"
#include "platform/XmlDocument.h"
#include "templates/OrderedDictionary.h"
#include "templates/PageSpool.h"
#include "templates/TemplateSection.h"
#include "templates/TemplateWords.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class PDFGraphics;
class QLabel;
class QProgressBar;
class TemplateBarcodeElement;
class TemplateFieldElement;
class TemplateImageElement;
class TemplateLineElement;

namespace platform {
class Graphics;
class PrinterGraphics;
class PrinterSetup;
}  // namespace platform

class Template {
public:
  virtual ~Template();

  // A template holds tens of elements and short values; its query is its longest text. These
  // bounds are far beyond any real one and keep a hostile file from taking minutes to lay out.
  static constexpr qsizetype kMaxTemplateElements = 5000;
  static constexpr qsizetype kMaxTemplateText = 65536;
  // A real template file takes kilobytes; a file beyond this is refused before it is read.
  static constexpr qint64 kMaxTemplateFileBytes = 8 * 1024 * 1024;
  // The message for a template file that could not be loaded for what it is (too large, not a
  // regular file), naming the file; empty for the other results.
  static QString LoadRefusal(int /*platform::XmlDocument::LoadResult*/ result, const QString& file);
  // The bounds every reader of a template file reads it within.
  static constexpr platform::XmlLimits kFileLimits{kMaxTemplateElements, kMaxTemplateText, kMaxTemplateFileBytes};

  // Reads the template file. False, after a message, when the file cannot be read (nesting
  // deeper than the XML reader allows included), is not well-formed XML or is beyond the
  // bounds above; the object is then not drawn with. Any root name loads; missing attributes
  // read as 0, "", false or black, and
  // numbers are held within TemplateValues::kMaxCoordinate.
  virtual bool Load(const QString& file);

  // A job: NewJob, per document the renderer's start, Print and end, then EndJob.
  virtual void NewJob();
  virtual void EndJob();
  // Draws the current document from the current page to its last.
  virtual void Print();
  // Draws only that page (1 to the page count) of the current document on the current surface,
  // its rows from where the layout put them; false for a page the document lacks.
  virtual bool PrintPage(int page);
  // The page count of the current document.
  int PageCount() const { return PagesNeeded; }
  // Told as the count of pages grows while a document's rows are laid out, before the count is
  // known: a report made behind its first page shows how far it has come.
  std::function<void(int pagesSoFar)> PagesCounted;
  // Told as each preview picture is begun, with the count of pictures before it, which are
  // drawn whole: a long job's first pages can be shown while the rest are drawn.
  std::function<void(int pagesDrawn)> PreviewPagesDrawn;
  // Whether the layout or the drawing of the current document was ended on the user's request
  // (Ctrl+"." while a cancel watcher lives, or the application asked to quit), which is checked
  // between rows and pages so that long work ends within moments. The document is then not
  // whole and must not go out.
  bool Cancelled() const { return layoutCancelled_; }
  // Set for paper that goes to a printer: a request to cancel is left to the caller between
  // documents, and each document begun is drawn whole (a job holds no invoice cut short).
  bool WholeDocuments = false;
  static inline const QString kCancelledMessage = QStringLiteral("The document was cancelled before it was finished.");
  // Whether the last document was refused because this computer has no font to draw its text
  // (platform::kNoUsableFontMessage says why); nothing of it was drawn.
  bool RefusedForNoFont() const { return noFont_; }

  // A field whose characters no installed face can draw: they show as the face's missing
  // glyph, and the run names them.
  struct MissingText {
    QString document;    // "Invoice 42", or "" for a report
    QString field;       // the field's text in the template, its words unreplaced
    QString characters;  // each once
    bool inRow = true;   // a cut text: in a row of the body, or elsewhere on the page
    const void* element = nullptr;  // the element noted, where each element is named on its own
  };
  // One line for each, for a run's summary or an output's message; empty when there are none.
  QStringList MissingTextLines() const;
  // Tells, once a job, how the page was put on the paper where it differs from the template's
  // (turned, shrunk); named first among the lines above. Empty text notes nothing.
  void NoteOnPaper(const QString& sentence);

  virtual std::shared_ptr<platform::Graphics> GetGraphics() const;
  virtual void SetGraphics(std::shared_ptr<platform::Graphics> graphics);
  virtual std::shared_ptr<platform::PrinterSetup> GetPageSetup() const;
  virtual void SetPageSetup(std::shared_ptr<platform::PrinterSetup> setup);
  // The widgets UpdateProgress steps and labels; they may be closed meanwhile.
  virtual void SetStatusProgressBar(QProgressBar* bar);
  virtual void SetStatusLabelField(QLabel* label);
  // The preview pictures of the job so far, in page order, read back: for a few pages.
  std::vector<QImage> GetPages() const;
  // The same pages as they are kept: a preview of many pages reads the one it shows.
  std::shared_ptr<PageSpool> PageStore() const { return pages; }

protected:
  // On paper: the pages of the document and the copies the print dialog chose, each page on a
  // page of its own.
  void PrintChosenPages(platform::PrinterGraphics& printer);
  // Says when the print dialog asked for pages past the document's end.
  void NoteChosenPagesPastEnd(int from, int to);
  // Refuses a new document when no font exists at all (noted in noFont_); true to go on.
  bool FontsUsable();
  virtual void PrintEntry(const platform::XmlNode* entry);
  // Draws the rows of the current page below the body's elements; nothing here.
  virtual void PrintEntryData(const platform::XmlNode& entry, int bodyTop);
  // The pages a document of that many rows is drawn on: the smallest count from the estimate
  // up on which a dry run places every row. Also notes where each page's rows start.
  // Counts beyond TemplateValues::kMaxPages answer one past it.
  virtual int CalculatePagesNeeded(int rows);
  // The height of the next row: the entry's own, or its tallest element with text as drawn.
  virtual int CalculateEntryHeight(const platform::XmlNode* entry);
  virtual void SetDefaults(QString& fontName, int& fontSize, bool& bold, bool& italic, bool& underline);
  virtual void UpdateProgress(const QString& text);

  // The row source of a renderer, for the layout and its dry run: whether a row is left, the
  // step to the next, and a way to return the cursor (the returned function puts it back).
  virtual bool HasRow() const { return false; }
  virtual void NextRow() {}
  virtual std::function<void()> KeepRowCursor() { return [] {}; }
  // True when every row of a page takes the height of the page's first row (reports); false
  // when each row is measured by itself (invoices).
  virtual bool RowHeightPerPage() const { return false; }
  // The current row's identity while rows are measured and drawn (none: fields are not kept).
  virtual const void* RowKey() const { return nullptr; }
  // Whether a row's height may change with the page count (a field shows the page total): the
  // count is then found by a dry run of each count in turn instead of one placement pass.
  virtual bool RowsDependOnPageCount(const platform::XmlNode& entry) const;
  // The pages every row takes when the page total reads pageCount: no smaller count holds them
  // (but for the last page's own body).
  virtual int PagesTaken(const platform::XmlNode& entry, int pageCount);
  // Places the rows that fit in the body from CurrTop on, drawing them when asked; a row taller
  // than an empty body shows what the body holds and goes on at the next page's top.
  void PlaceRows(const platform::XmlNode& entry, int bodyTop, bool draw);
  // The page count from the sections' and the entry's own heights, before the dry run; at
  // most one past TemplateValues::kMaxPages.
  int EstimatePages(int rows) const;
  // False, after a message, when PagesNeeded is beyond TemplateValues::kMaxPages: the document
  // is then not drawn.
  bool PageCountAllowed() const;
  // The body height of that page of a document of that many pages.
  int BodyHeightOf(int page, int pageCount) const;
  // A section's height on the page: its own, or down to the bottom of a field that a user moved
  // across its lower border, so the field keeps its room and draws nothing on the next section.
  // The body and its rows are measured by their own rules.
  static int SectionHeight(const platform::XmlNode& section);
  // The element drawing, on the surface PrintFlg selects.
  void PrintLine(const platform::XmlNode& node);
  void PrintField(const platform::XmlNode& node);
  void PrintImage(const platform::XmlNode& node);
  void PrintBarcode(const platform::XmlNode& node);
  // The font name field text carries into a PDF.
  QString StandardPDFFont(const QString& name) const;

  // The text with the template words replaced: those of AddTemplateWords, in one pass.
  virtual QString ReplaceFieldData(const QString& text);
  // "r,g,b" as a colour; missing components count 0.
  virtual QColor GetColor(const QString& text) const;

public:
  // The element shapes of the section the file has under the name (unsubstituted), with the
  // section's record handed back through `section`. A name the file lacks gives an empty
  // group and a record of zeros.
  virtual std::shared_ptr<platform::Group2D> GetElementsInSection(const QString& name, TemplateSection& section);
  // Writes the template as an invoice template file, replacing the file only when the whole
  // text is written. False without a file, and after a message when the file cannot be written.
  virtual bool SaveXMLTemplate(const QString& file);

protected:
  // Wraps a field's value at blanks to the field's width (see the definition).
  virtual void SplitIntoMultipleLines(TemplateFieldElement& field);
  // Breaks every line wider than the field at its edge: at the script's line-break
  // opportunities where one fits, else between characters (never inside a cluster).
  // A figure ("1,234.56", "INV-2026-000123") stays whole unless figuresMayBreak.
  static void BreakWideLines(TemplateFieldElement& field, bool figuresMayBreak = false);
  // How far below its top the lines of a field may reach: to the nearest element of its section
  // that begins below the field's top and shares some of its width, else to the section's end
  // (a row's field: no end, as the row grows with its lines).
  int FieldRoom(const platform::XmlNode& node, const TemplateFieldElement& field);
  // The boxes of a section's elements, read from their attributes once while the tree stays
  // unchanged rather than once for each field that wraps: a row of thousands of fields would
  // read them millions of times.
  struct ElementBox {
    const platform::XmlNode* node;
    int top, left, width, height;
    bool across;
  };
  // The points a field's letters may rise from its box's bottom edge: up to the nearest element
  // wholly above its box and across its width, or its section's top.
  int RoomAbove(const platform::XmlNode& node, const TemplateFieldElement& field);
  // A field whose letters rise above its box is drawn smaller until they stay within that room.
  void KeepBelowTheElementAbove(const platform::XmlNode& node, TemplateFieldElement& field);
  // Whether the line's letters, on that baseline, reach below the paper's lower edge (a margin
  // of 0, a box standing on the edge). The font's descent says when to look; the letters' own
  // ink decides, so a line without descenders on the edge is whole.
  bool InkBelowThePaper(const TemplateFieldElement& field, const QString& line, int baseline) const;
  const std::vector<ElementBox>& SectionBoxes(const platform::XmlNode& section);
  struct SectionBoxesRead {
    quint64 changes = 0;  // platform::XmlNode::Changes() when they were read
    std::vector<ElementBox> boxes;
  };
  std::map<const platform::XmlNode*, SectionBoxesRead> sectionBoxes_;
  // A field whose lines need more room than that, or a line of which is wider than the field,
  // is drawn a point smaller at a time (wrapped anew from the value) down to 6 points; then
  // the lines that have room are kept and the last ends with "…" within the width.
  void FitToRoom(const platform::XmlNode& node, TemplateFieldElement& field, const QString& value);

  // Adds the words this template replaces for the text (the base words); renderers add their
  // own first and then call this.
  virtual void AddTemplateWords(const QString& text, TemplateWords& words);
  // The same words in three tables: those of the current row, of the current document and of
  // the whole job (renderers add their own first and then call these). While a job runs,
  // ReplaceFieldData keeps one table of each, built when first needed, so that the words are
  // not gathered again for every field; the page counters are added for each field.
  virtual void AddRowWords(TemplateWords& words);
  virtual void AddDocumentWords(TemplateWords& words);
  virtual void AddJobWords(TemplateWords& words);

  // The section element of that name (letter case ignored; the last of several), or for
  // "entry" the last entry of the last body (the body itself when it has none); none when the
  // file lacks it.
  platform::XmlNode* FindNode(const QString& name) const;

  // Element objects from their XML elements, substituted or not.
  std::shared_ptr<TemplateLineElement> GetLine(const platform::XmlNode& node);
  std::shared_ptr<TemplateFieldElement> GetField(const platform::XmlNode& node, bool substitute);
  std::shared_ptr<TemplateImageElement> GetImage(const platform::XmlNode& node);
  std::shared_ptr<TemplateBarcodeElement> GetBarcode(const platform::XmlNode& node, bool substitute);

  std::unique_ptr<platform::XmlDocument> xmlTemplate;
  // The surface while PrintFlg is set: a printer page or a preview picture.
  std::shared_ptr<platform::Graphics> g;
  // The size paper prints the current document's page at, 1 unless it is shrunk to fit: the
  // preview holds the paper's, so that it names what paper will name.
  double PaperScale = 1;

public:
  QString attName;
  QString attCreated;
  QString attID;
  int attWidth = 0;
  int attHeight = 0;
  int attTopMargin = 0;
  bool hasRemit = false;
  int attLeftMargin = 0;
  int attRightMargin = 0;

protected:
  std::shared_ptr<platform::PrinterSetup> PageSetup;
  int PagesNeeded = 0;
  int CurrTop = 0;

public:
  bool hasHeader = false;
  bool hasSubheader = false;
  bool hasBody = false;
  bool hasSummary = false;
  bool hasFooter = false;

protected:
  int CurrEntriesPrinted = 0;
  int BodyHeight = 0;
  // The loaded "template.xml"; image files are looked up in its folder.
  QString xmlFile;
  int CurrPage = 1;

public:
  int attBottomMargin = 0;

protected:
  // The surface while PrintFlg is clear.
  std::shared_ptr<PDFGraphics> p;
  bool PrintFlg = false;
  std::shared_ptr<PageSpool> pages = std::make_shared<PageSpool>();
  bool PreviewFlg = false;
  bool pagesNotKeptSaid_ = false;
  // The job's progress widgets (see SetStatusProgressBar); either may be gone meanwhile.
  QPointer<QProgressBar> barStatus;
  QPointer<QLabel> lblStatus;

public:
  // Section key ("Header", "Subheader", "Body", "Entry", "Summary", "Footer", "Remit") to its
  // record and to its element shapes, in the order the file has them.
  OrderedDictionary<TemplateSection> SectionAttributes;
  OrderedDictionary<std::shared_ptr<platform::Group2D>> SectionElements;

  // Appends a preview picture of the paper's size at 16 bits and makes it the surface, its
  // origin placed so that (PageLeft, PageTop) is the picture's corner. False, after a message,
  // when the picture cannot be made.
  bool AddPreviewPage();
  // Ends the painting of the last preview picture and waits for the pages being put away; a
  // page that could not be kept is said (once a job).
  void EndPreviewPages();
  void SayPagesNotKept();
  // That page of the current document drawn alone into a picture like AddPreviewPage's, which
  // is not added to the job's pictures; a null picture when it cannot be made.
  QImage PagePicture(int page);
  // The top of a page's content: the page setup's page-top offset and the top margin.
  int PageTopY() const;

private:
  // Moves to the next page and its surface; false when the page cannot be made.
  bool NewPage();
  void DrawPage();
  void PrintHeader();
  void PrintSubheader();
  void PrintBody();
  void PrintSummary();
  void PrintFooter();
  void PrintRemit();
  // Draws a section's elements at CurrTop, then moves CurrTop below it when it has a height.
  void PrintSection(const platform::XmlNode& section, bool advance);
  void PrintElements(const platform::XmlNode& section);
  // Where a page's rows start: the row cursor (KeepRowCursor's restore) and the rows before it.
  struct PageStart {
    std::function<void()> rows;
    int printed = 0;
    int shown = 0;  // of the row at the cursor, on the pages before (rowShown_)
  };
  // Where the rows stand now, and the return there.
  PageStart RowsStart() { return {KeepRowCursor(), CurrEntriesPrinted, rowShown_}; }
  void ResumeRows(const PageStart& start);
  // The row cursor and the page state (top, page, count, rows printed, body height) as they
  // stand; the returned function puts them back after a dry run.
  std::function<void()> KeepPlacement();
  // Whether a dry run over that many pages places every row; notes the pages' starts when asked.
  bool AllRowsPlaced(const platform::XmlNode& entry, int pageCount, std::vector<PageStart>* starts = nullptr);
  // The count by one placement pass, for rows whose height does not depend on the page count.
  int PagesByOnePass(const platform::XmlNode& entry, int estimate);
  // Looks for the request to cancel (letting a living watcher see the key) and keeps it.
  bool LayoutCancelled();
  bool layoutCancelled_ = false;
  bool noFont_ = false;
  // Notes the characters of a field's text that no face can draw, once per document and field.
  void NoteMissingCharacters(const platform::XmlNode& node, const QString& text, const QString& family, bool bold,
                             bool italic);
  std::vector<MissingText> missingTexts_;
  // Fields cut with "…" where their room ends (something below them, the end of their section
  // or row): once per document and field.
  std::vector<MissingText> cutTexts_;
  // Fields whose figure could not be shown whole at a readable size in their room: once per
  // document and field.
  void NoteSmallFigure(const platform::XmlNode& node, const TemplateFieldElement& field, const QString& value);
  std::vector<MissingText> smallFigures_;
  // Fields with letters below the paper's lower edge: once per document and field.
  std::vector<MissingText> belowPaper_;
  // Barcodes that do not carry their data (the reason in `characters`): once per document and barcode.
  std::vector<MissingText> barcodeFaults_;
  // Pictures whose file cannot be read (why in `characters`), left out: once per document and element.
  std::vector<MissingText> unreadablePictures_;
  QStringList onPaper_;
  // Adds the field to one of the lists above, once per document and field.
  void NoteOnce(std::vector<MissingText>& list, const platform::XmlNode& node, const QString& characters,
                bool inRow = true);
  // Adds the element to the list once per document: two elements of the same field are named
  // each on its own, as each may change it in its own way.
  void NoteElement(std::vector<MissingText>& list, const platform::XmlNode& node, const QString& reason);
  // While set, a figure too wide for its field at the smallest readable size may break.
  bool figuresMayBreak_ = false;
  // A row taller than a page's body goes on over the next pages: the points of the current row,
  // from its top, that the pages before showed. While a piece of a row is drawn, the part of
  // the row this page shows: an element or a line of text is drawn on the page its top falls in.
  int rowShown_ = 0;
  int sliceFrom_ = 0;
  int sliceTo_ = std::numeric_limits<int>::max();
  bool InSlice(int top) const { return top >= sliceFrom_ && top < sliceTo_; }
  bool Sliced() const { return sliceFrom_ > 0 || sliceTo_ != std::numeric_limits<int>::max(); }
  // Where the piece of the current row (height points tall) that starts at from ends when room
  // points are left: never inside a line of text or an element, so each is drawn whole on one
  // page. height when not even one line fits: the rest is then drawn whole and overflows.
  int RowPieceEnd(const platform::XmlNode& entry, int from, int room, int height);
  // The step from one line of a field's text to the next, as drawn.
  static int LinePitch(const TemplateFieldElement& field);
  // The document's name in the run's messages; "" when it has none of its own.
  virtual QString DocumentName() const { return {}; }
  // Since the request to cancel was last looked at; invalid before the first look.
  QElapsedTimer sinceLayoutPoll_;
  // Places the rows of that page of a document of pageCount pages from the cursor, undrawn.
  void PlacePage(const platform::XmlNode& entry, int page, int pageCount);
  // Adds the words that change from page to page and row to row.
  void AddCounterWords(TemplateWords& words) const;
  // The word tables kept from NewJob on; the document's and the row's are made again for each
  // document and each row.
  struct KeptWords {
    // A constructor, not a member initialiser: clang cannot default-construct a nested class
    // with member initialisers for std::optional while the enclosing class is incomplete.
    KeptWords() : rowKey(nullptr) {}
    std::optional<TemplateWords> job, document, row;
    const void* rowKey;
  };
  std::optional<KeptWords> keptWords_;
  // Each page's start in the current document, found with its page count; the last stands for
  // every page after it (no rows are left for them).
  std::vector<PageStart> pageStarts_;
  // A row's field as substituted and wrapped: the one measured for the row when kept, else a
  // new one. take: the drawing uses it up.
  std::shared_ptr<TemplateFieldElement> RowField(const platform::XmlNode& node, bool take);
  // Row fields measured by the layout, by row and element, so that drawing them does not
  // substitute and wrap their text again.
  std::map<std::pair<const void*, const platform::XmlNode*>, std::shared_ptr<TemplateFieldElement>> measuredFields_;
  // Far more than a page's rows hold, within a few megabytes.
  static constexpr size_t kMostMeasuredFields = 20000;
  double PageLeftOffset() const;
  int ElementX(const platform::XmlNode& node, const platform::Object2D& element) const;

  void SetAttributes(const platform::XmlNode& root);
  void SetupSection(const QString& key);
  platform::XmlNode& WriteXMLElement(const TemplateSection& section, platform::XmlNode& parent,
                                     platform::XmlDocument& document);
};
