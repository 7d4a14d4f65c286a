// Text in every output as text: customer names in many scripts come back exactly from the PDF
// of each built-in invoice template's e-mail output and from paper printed into a PDF file,
// and a PDF embeds only the glyphs it shows. Characters that no face on this machine has
// cannot be printed; such names are reported as skipped, never passed.
#include "tests/templates/InvoiceTestSupport.h"
#include "tests/templates/TemplateTestSupport.h"
#include "tests/templates/outputs/OutputTestSupport.h"
#include "tests/support/TestSupport.h"

#include "app/GlobalVariables.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "platform/FontFaces.h"
#include "platform/PrintServices.h"
#include "records/Customer.h"
#include "records/Invoice.h"
#include "templates/outputs/EmailInvoiceTemplate.h"
#include "records/Entry.h"
#include "templates/outputs/PaperInvoiceTemplate.h"
#include "templates/outputs/PreviewInvoiceTemplate.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <iterator>
#include <set>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// A name and the face that draws its script, as a reader names it without blanks and dashes:
// on this project's machines, and where fontconfig knows only the DejaVu faces.
struct Name {
  QString text;
  const char* face;
  const char* dejaVuFace;
};

const std::vector<Name>& NameTable() {
  static const std::vector<Name> names = {
      {QStringLiteral("Łukasz Wąsowicz, Kőszeg"), "liberationsans", "dejavusans"},  // Latin beyond Windows-1252
      {QStringLiteral("Ωmega Αθήνα"), "liberationsans", "dejavusans"},              // Greek
      {QStringLiteral("Привет Мир"), "liberationsans", "dejavusans"},               // Cyrillic
      {QStringLiteral("東京 株式会社"), "nanumgothic", ""},                          // CJK
      {QStringLiteral("Café € — Ltd"), "liberationsans", "dejavusans"},             // Windows-1252 with the euro and the dash
      {QStringLiteral("Smile 😀 Co"), "dejavusans", "dejavusans"},                 // an emoji beyond the 16-bit plane
      {QStringLiteral("שלום חברה בע\"מ"), "liberationsans", "dejavusans"},          // Hebrew, right to left
      {QStringLiteral("شركة السلام للتجارة"), "dejavusans", "dejavusans"},           // Arabic: letters join
      {QStringLiteral("नमस्ते दुनिया"), "lohitdevanagari", ""},                      // Devanagari: conjuncts, a reordered vowel sign
      {QStringLiteral("สวัสดีครับ"), "garuda", ""},                                   // Thai: marks above and below
      {QStringLiteral("บริษัท น้ำใส จำกัด"), "garuda", ""},                          // Thai: sara am, a tone mark, a leading vowel
      {QStringLiteral("서울 주식회사"), "nanumgothic", ""},                           // Korean syllables
      {QStringLiteral("Công ty Nguyễn Hữu Thắng"), "liberationsans", "dejavusans"},  // Vietnamese: stacked marks
      {QStringLiteral("בְּרֵאשִׁית בע״מ"), "liberationsans", "dejavusans"},          // Hebrew with points
      {QStringLiteral("مُحَمَّد لِلتِّجَارَة"), "dejavusans", "dejavusans"},          // Arabic with its vowel marks
  };
  return names;
}

const QStringList& Names() {
  static const QStringList names = [] {
    QStringList texts;
    for (const Name& name : NameTable()) texts << name.text;
    return texts;
  }();
  return names;
}

bool OnlyDejaVu() { return qEnvironmentVariable("FONTCONFIG_FILE").contains(QLatin1String("dejavu-only")); }

// The fonts a PDF uses, lower case, without blanks and dashes.
QString FontsOf(const QString& path) {
  return testsupport::RunTool("pdffonts", {path}).toLower().remove(u'-').remove(u' ');
}

// The characters of the text that no installed face has, as "U+XXXX" words.
QStringList Undrawable(const QString& text) {
  QStringList missing;
  for (const char32_t c : text.toUcs4()) {
    if (c == u' ' || c == u',') continue;
    if (platform::FaceForCharacter(QStringLiteral("Liberation Sans"), false, false, c).file.isEmpty()) {
      missing << QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16, QChar('0')).toUpper();
    }
  }
  return missing;
}

// Names that could not be checked because no face on this machine has some of their
// characters: said in the test's output and its XML report, never counted as printed.
void ReportUndrawable(QStringList names) {
  if (names.isEmpty()) return;
  names.removeDuplicates();
  const std::string note = "not checked, no face on this machine draws them: " + names.join("; ").toStdString();
  ::testing::Test::RecordProperty("undrawable", note);
  std::cout << "[   NOTE   ] " << note << std::endl;
}

// Blanks squeezed, and without the marks and embeddings a reader puts around right-to-left text.
QString Squeezed(QString text) {
  text.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}]")));
  return text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

// The text of a PDF as each of three readers gives it back: poppler reads the marked spans'
// replacement text, mupdf and pypdf only the fonts' ToUnicode maps.
struct Reader {
  const char* name;
  QString (*read)(const QString& path);
};
const std::vector<Reader>& Readers() {
  static const std::vector<Reader> readers = {
      {"pdftotext", [](const QString& path) { return testsupport::RunTool("pdftotext", {"-enc", "UTF-8", path, "-"}); }},
      {"mutool", [](const QString& path) { return testsupport::RunTool("mutool", {"draw", "-q", "-F", "txt", "-o", "-", path}); }},
      {"pypdf",
       [](const QString& path) {
         return testsupport::RunTool(
             "/usr/bin/python3", {"-c",
                         "import sys, pypdf\n"
                         "for page in pypdf.PdfReader(sys.argv[1]).pages: print(page.extract_text())",
                         path});
       }},
  };
  return readers;
}

bool RightToLeft(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) {
    return c.direction() == QChar::DirR || c.direction() == QChar::DirAL;
  });
}

std::shared_ptr<Invoice> InvoiceOf(const QString& name) {
  auto invoice = MakeInvoice({QStringLiteral("Consulting"), QStringLiteral("Design")});
  invoice->Cust->CustomerName = name;
  invoice->TotalSub = 20;
  invoice->TotalFinal = 20;
  return invoice;
}

class TextOutputs : public ::testing::Test {
protected:
  void SetUp() override {
    SharedLibrary::Pref = std::make_shared<Prefs>();
    SharedLibrary::Pref->SetDefaultPreferences();
    SharedLibrary::Pref->UpdatePreference("email", "billing@business.example");
    SharedLibrary::Pref->UpdatePreference("invoice page setup",
                                          QStringLiteral("tabrix-page-setup 1;printer=;size=Letter;"
                                                         "orientation=portrait;margins=18,18,18,18"));
    GlobalVariables::TempPDFInvoices = home.Path() + "/data/Tabrix/PDFInvoices";
  }
  void TearDown() override {
    SharedLibrary::Pref.reset();
    GlobalVariables::TempPDFInvoices.clear();
  }

  // The PDF that the e-mail output attaches for the invoice, copied to `path` before the run
  // would send and delete it.
  void MailedPdf(const QString& templateFile, std::shared_ptr<Invoice> invoice, const QString& path) {
    EmailInvoiceTemplate email;
    ASSERT_TRUE(email.Load(templateFile));
    ::MailedPdf(email, invoice, path);
  }

  // Checks a PDF as a reader sees it: sound structure, each name's text given back exactly,
  // every embedded font a subset with a ToUnicode map. Names with undrawable characters are
  // listed in `skipped`.
  void ExpectNamesReadBack(const QString& path, const QStringList& names, QStringList& skipped,
                           bool qtEngine = false) {
    EXPECT_TRUE(testsupport::RunTool("qpdf", {"--check", path}).contains("No syntax or stream encoding errors"));
    // A reader draws every font without complaint (a broken subset program would be named).
    QProcess render;
    render.start("pdftoppm", {"-r", "36", "-png", "-singlefile", path, dir.filePath("render")});
    ASSERT_TRUE(render.waitForFinished(60000));
    EXPECT_EQ(render.readAllStandardError(), QByteArray());
    // Our own PDFs are read back by every reader; Qt's PDF engine is judged by poppler alone.
    std::vector<std::pair<std::string, QString>> texts;
    for (const Reader& reader : Readers()) {
      if (qtEngine && texts.size() == 1) break;
      texts.emplace_back(reader.name, Squeezed(reader.read(path)));
    }
    // Qt's PDF engine maps a joined Arabic letter back to its presentation form, which is the
    // letter in compatibility normalisation.
    if (qtEngine) texts[0].second = texts[0].second.normalized(QString::NormalizationForm_KC);
    bool allDrawable = true;
    for (const QString& name : names) {
      if (const QStringList missing = Undrawable(name); !missing.isEmpty()) {
        skipped << name + " (no face has " + missing.join(' ') + ")";
        allDrawable = false;
        continue;
      }
      QString expected = name;
      if (qtEngine && name.contains(QRegularExpression(QStringLiteral("[\\x{0900}-\\x{097F}]")))) {
        // Qt's PDF engine maps a glyph back through the face's character map only: a conjunct
        // has no entry there, so its characters cannot come back from the printed file.
        skipped << name + " (Qt's PDF engine gives back no conjuncts)";
        continue;
      }
      if (qtEngine && name.contains(QRegularExpression(QStringLiteral("[\\x{0591}-\\x{05C7}\\x{064B}-\\x{065F}]")))) {
        // Qt's PDF engine writes each mark as a character of its own beside its letter.
        skipped << name + " (Qt's PDF engine gives back marks apart from their letters)";
        continue;
      }
      if (qtEngine && name.contains(QChar(0x0E33))) {
        // Qt's PDF engine maps each glyph back through the face's character map: sara am comes
        // back as its two pieces, nikhahit and sara aa.
        skipped << name + " (Qt's PDF engine gives back sara am as two characters)";
        continue;
      }
      if (qtEngine) {
        // Qt's PDF engine maps only characters of the 16-bit plane back to text: the emoji is
        // drawn, but a reader cannot name it.
        QList<uint> characters = name.toUcs4();
        characters.removeIf([](uint c) { return c > 0xFFFF; });
        expected = Squeezed(QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), characters.size()));
      }
      for (const auto& [reader, text] : texts) {
        if (reader != "pdftotext") {
          // Where a reader puts blanks is its own guess from the glyphs' places, and so is the
          // order it gives right-to-left text in, marks and all; which characters each glyph
          // stands for is the file's: every one of them comes back.
          const QString read = QString(text).remove(QRegularExpression(QStringLiteral("\\s")));
          const QString typed = QString(expected).remove(QRegularExpression(QStringLiteral("\\s")));
          if (RightToLeft(typed)) {
            for (const uint c : typed.toUcs4()) {
              const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
              EXPECT_GE(read.count(one), typed.count(one))
                  << one.toStdString() << " of " << expected.toStdString() << " read by " << reader << ":\n"
                  << text.toStdString();
            }
          } else {
            EXPECT_TRUE(read.contains(typed)) << expected.toStdString() << " read by " << reader << ":\n"
                                              << text.toStdString();
          }
          continue;
        }
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " read by " << reader << " in "
                                             << QFileInfo(path).fileName().toStdString() << ":\n" << text.toStdString();
      }
    }
    // A character no face has can only be written as the missing glyph ("?" in WinAnsi).
    if (allDrawable) {
      for (const auto& [reader, text] : texts) EXPECT_FALSE(text.contains(u'?')) << reader << ": " << text.toStdString();
    }
  }

  testsupport::TempHome home;
  testsupport::ScopedMessages messages;
  QTemporaryDir templates, dir;
};

TEST_F(TextOutputs, EveryNameComesBackFromEachTemplatesMailedPdf) {
  QStringList skipped;
  const QStringList files = BuiltInInvoiceTemplates(templates);
  ASSERT_EQ(files.size(), 3);
  for (const bool enforce : {true, false}) {
    SharedLibrary::Pref->UpdatePreference("enforce standard PDF fonts", enforce ? "TRUE" : "FALSE");
    for (const QString& file : files) {
      for (const QString& name : Names()) {
        SCOPED_TRACE(file.section('/', -2, -2).toStdString() + (enforce ? " standard fonts: " : ": ") + name.toStdString());
        const QString path = dir.filePath("mailed.pdf");
        MailedPdf(file, InvoiceOf(name), path);
        ExpectNamesReadBack(path, {name}, skipped);
        // Drawn with the face that has the script (where one is installed).
        const Name& entry = NameTable()[static_cast<size_t>(Names().indexOf(name))];
        QString face = QLatin1String(OnlyDejaVu() ? entry.dejaVuFace : entry.face);
        // Text that Windows-1252 holds is written in the standard font itself, unembedded.
        if (enforce && name.startsWith(QStringLiteral("Café"))) face = QStringLiteral("helvetica");
        if (!face.isEmpty()) {
          EXPECT_TRUE(FontsOf(path).contains(face)) << face.toStdString();
        }
        // Only what is shown is embedded: the fallback faces (Liberation Sans is 400 KB, a CJK
        // face megabytes) travel as subsets of a few glyphs.
        const QString fonts = testsupport::RunTool("pdffonts", {path});
        for (const QString& line : fonts.split('\n').mid(2)) {
          const QStringList columns = line.simplified().split(' ');
          if (columns.size() < 5 || !line.contains(QLatin1String(" CID TrueType "))) continue;
          EXPECT_TRUE(line.contains(QRegularExpression(" yes +yes +yes +\\d+ +\\d+$"))) << line.toStdString();
        }
        EXPECT_LT(QFileInfo(path).size(), 120 * 1024) << fonts.toStdString();
      }
    }
  }
  ReportUndrawable(skipped);
}

// Descriptions of three lines in Hebrew and Arabic that mix in numbers and Latin words, on a
// page mostly in English and on one mostly in Hebrew (poppler then reads each line from its
// right end): every line comes back from the e-mailed PDF in the order it was typed, from
// poppler and from pypdf. mupdf reads the glyphs by their place and knows no spans: every
// character comes back.
TEST_F(TextOutputs, RightToLeftLinesComeBackInTheOrderTyped) {
  const QStringList hebrew = {QStringLiteral("תיקון מזגן Samsung דגם AR12 בחדר 3"),
                              QStringLiteral("החלפת 2 מסננים ובדיקת גז R410A."),
                              QStringLiteral("Warranty, 12 months: אחריות לפי חוזה 2024-17"),
                              // Signs before the first word, after a line that ends right to left.
                              QStringLiteral("3 חדרים (דגם X-200) חדש"), QStringLiteral("- שירות חודשי")};
  const QStringList arabic = {QStringLiteral("إصلاح مكيف Samsung طراز AR12 في الغرفة 3"),
                              QStringLiteral("استبدال 2 فلتر وفحص غاز R410A مثلا."),
                              QStringLiteral("Warranty: ضمان 12 شهرا حسب العقد 2024-17"),
                              // A bracket before a word wider than two ems, after a line that
                              // ends right to left.
                              QStringLiteral("السعر: 1,234.56 دينار"), QStringLiteral("(الإصلاحات AR12) جديد")};
  QStringList mostlyHebrew(8, QStringLiteral("שירות תיקון מזגנים בבית הלקוח"));
  mostlyHebrew << hebrew.join(u'\n');
  const struct {
    const char* what;
    QStringList descriptions;
    QStringList lines;
  } cases[] = {
      {"Hebrew", {hebrew.join(u'\n')}, hebrew},
      {"Arabic", {arabic.join(u'\n')}, arabic},
      {"Hebrew on a page mostly in Hebrew", mostlyHebrew, hebrew},
  };
  QStringList skipped;
  const QStringList files = BuiltInInvoiceTemplates(templates);
  for (const auto& c : cases) {
    if (const QStringList missing = Undrawable(c.lines.join(u' ')); !missing.isEmpty()) {
      skipped << QString::fromUtf8(c.what) + " (no face has " + missing.join(' ') + ")";
      continue;
    }
    for (const QString& file : files) {
      SCOPED_TRACE(std::string(c.what) + " in " + file.section('/', -2, -2).toStdString());
      auto invoice = MakeInvoice(c.descriptions);
      const QString path = dir.filePath("mailed.pdf");
      MailedPdf(file, invoice, path);
      EXPECT_TRUE(testsupport::RunTool("qpdf", {"--check", path}).contains("No syntax or stream encoding errors"));
      for (const Reader& reader : Readers()) {
        const QString text = Squeezed(reader.read(path));
        if (std::string(reader.name) == "mutool") {
          const QString read = QString(text).remove(u' ');
          for (const uint ch : QString(c.lines.join(QString())).remove(u' ').toUcs4()) {
            const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&ch), 1);
            EXPECT_GE(read.count(one), QString(c.lines.join(QString())).count(one)) << one.toStdString() << " read by mutool";
          }
          continue;
        }
        for (const QString& line : c.lines) {
          EXPECT_TRUE(text.contains(Squeezed(line))) << line.toStdString() << " read by " << reader.name << ":\n"
                                                     << text.toStdString();
        }
      }
    }
  }
  ReportUndrawable(skipped);
}

TEST_F(TextOutputs, PaperPrintedIntoAPdfFileCarriesItsText) {
  const QString path = dir.filePath("paper.pdf");
  auto printer = std::make_shared<platform::PdfFilePrintService>(path);
  const auto previous = platform::PrintService::Install(printer);
  {
    PaperInvoiceTemplate paper;
    ASSERT_TRUE(paper.Load(BuiltInInvoiceTemplates(templates).value(0)));
    paper.NewJob();
    for (const QString& name : Names()) {
      ASSERT_TRUE(paper.NewInvoice(InvoiceOf(name)));
      paper.Print();
      paper.EndInvoice();
    }
    paper.EndJob();
  }
  platform::PrintService::Install(previous);
  ASSERT_EQ(printer->Opened, 1);

  QStringList skipped;
  ExpectNamesReadBack(path, Names(), skipped, true);
  const QString fonts = FontsOf(path);
  for (const Name& name : NameTable()) {
    const QString face = QLatin1String(OnlyDejaVu() ? name.dejaVuFace : name.face);
    if (!face.isEmpty()) {
      EXPECT_TRUE(fonts.contains(face)) << face.toStdString();
    }
  }
  const QString text = testsupport::RunTool("pdftotext", {"-enc", "UTF-8", path, "-"});
  EXPECT_GE(text.count(QStringLiteral("$10.00")), 2 * Names().size()) << text.toStdString();
  EXPECT_GE(text.count(QStringLiteral("$20.00")), Names().size()) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Consulting"))) << text.toStdString();
  ReportUndrawable(skipped);
}

}  // namespace

namespace {

// Figures over a hundred million are drawn whole on one line on every built-in invoice, e-mailed
// and printed: a reader finds each amount in one piece, never "$-99,999,999.9" over "9".
TEST_F(TextOutputs, LargeFiguresComeBackWholeFromEveryBuiltInInvoice) {
  const auto large = [] {
    auto invoice = InvoiceOf(QStringLiteral("Acme"));
    invoice->TotalPrevious = -99999999.99;
    invoice->TotalSub = -99999999.99;
    invoice->TotalDisc = -99999999.99;
    invoice->TotalTax = 99999999.99;
    invoice->TotalFinal = -99999999.99;
    // A credit line of the same size in the rows.
    invoice->EntryHeadPtr->EntryTotal = -99999999.99;
    invoice->EntryHeadPtr->FinalTotal = -99999999.99;
    return invoice;
  };
  const QStringList files = BuiltInInvoiceTemplates(templates);
  ASSERT_FALSE(files.isEmpty());
  for (const QString& file : files) {
    SCOPED_TRACE(QFileInfo(file).dir().dirName().toStdString());
    const QString mailed = dir.filePath("large-mailed.pdf");
    MailedPdf(file, large(), mailed);
    const QString paperPdf = dir.filePath("large-paper.pdf");
    auto printer = std::make_shared<platform::PdfFilePrintService>(paperPdf);
    const auto previous = platform::PrintService::Install(printer);
    {
      PaperInvoiceTemplate paper;
      ASSERT_TRUE(paper.Load(file));
      paper.NewJob();
      ASSERT_TRUE(paper.NewInvoice(large()));
      paper.Print();
      paper.EndInvoice();
      paper.EndJob();
    }
    platform::PrintService::Install(previous);
    for (const QString& path : {mailed, paperPdf}) {
      const QString text = testsupport::RunTool("pdftotext", {"-enc", "UTF-8", "-layout", path, "-"});
      // Every amount that begins is whole: a figure broken over two lines leaves its beginning
      // without its last digit.
      EXPECT_GT(text.count(QStringLiteral("99,999,999.99")), 0) << text.toStdString();
      EXPECT_EQ(text.count(QStringLiteral("99,999,999.9")), text.count(QStringLiteral("99,999,999.99")))
          << text.toStdString();
    }
  }
}

// A description longer than a page can hold goes on over the next pages, e-mailed and printed
// alike: every word once and in order, none below the paper, nothing cut or named as cut.
TEST_F(TextOutputs, ADescriptionLongerThanAPageGoesOnOverTheNextPages) {
  const QString file = BuiltInInvoiceTemplates(templates).value(0);
  QStringList words;
  for (int i = 0; words.join(' ').size() < 5000; ++i) words << QStringLiteral("word%1").arg(i, 4, 10, QChar(u'0'));
  const auto invoice = [&] {
    auto made = MakeInvoice({QStringLiteral("Consulting"), words.join(' ')});
    made->Cust->CustomerName = QStringLiteral("Acme");
    return made;
  };
  EmailInvoiceTemplate email;
  ASSERT_TRUE(email.Load(file));
  email.NewJob();
  const auto mailed = invoice();
  ASSERT_TRUE(email.NewInvoice(mailed));
  email.Print();
  email.EndInvoice();
  EXPECT_TRUE(email.MissingTextLines().isEmpty()) << email.MissingTextLines().join('\n').toStdString();
  const QString mailedPath = GlobalVariables::TempPDFInvoices + QStringLiteral("/%1.tmp.pdf").arg(mailed->InvoiceID);

  const QString paperPath = dir.filePath("long-paper.pdf");
  auto printer = std::make_shared<platform::PdfFilePrintService>(paperPath);
  const auto previous = platform::PrintService::Install(printer);
  {
    PaperInvoiceTemplate paper;
    ASSERT_TRUE(paper.Load(file));
    paper.NewJob();
    ASSERT_TRUE(paper.NewInvoice(invoice()));
    paper.Print();
    paper.EndInvoice();
    paper.EndJob();
    EXPECT_TRUE(paper.MissingTextLines().isEmpty()) << paper.MissingTextLines().join('\n').toStdString();
  }
  platform::PrintService::Install(previous);

  for (const QString& path : {mailedPath, paperPath}) {
    SCOPED_TRACE(path.toStdString());
    const QString text = testsupport::RunTool("pdftotext", {"-enc", "UTF-8", path, "-"});
    QStringList found;
    static const QRegularExpression word(QStringLiteral("word\\d{4}"));
    for (auto match = word.globalMatch(text); match.hasNext();) found << match.next().captured();
    EXPECT_EQ(found, words) << "every word once, in order";
    EXPECT_FALSE(text.contains(QChar(0x2026))) << "nothing is cut";
    EXPECT_TRUE(text.contains(QStringLiteral("Page: 2 of "))) << "the row went on to a second page";
    // Nothing drawn below the paper: every word that is printed lies on a page.
    const QString boxes = testsupport::RunTool("pdftotext", {"-bbox", path, "-"});
    const QRegularExpression below(QStringLiteral("yMax=\"([0-9.]+)\">word"));
    for (auto match = below.globalMatch(boxes); match.hasNext();) EXPECT_LE(match.next().captured(1).toDouble(), 792.0);
  }
}

// The documents printed in one paper job into a file with the print dialog's pages, copies and
// collation: each sheet told by its first row ("Entry 12" or "Short"); "no file" when nothing
// was sent.
QStringList SheetsPrinted(const QString& templateFile, const QString& path, const std::vector<QStringList>& documents,
                          int from, int to, int copies = 1, bool collate = true) {
  QFile::remove(path);
  auto printer = std::make_shared<platform::PdfFilePrintService>(path);
  printer->FromPage = from;
  printer->ToPage = to;
  printer->Copies = copies;
  printer->Collate = collate;
  const auto previous = platform::PrintService::Install(printer);
  {
    PaperInvoiceTemplate paper;
    EXPECT_TRUE(paper.Load(templateFile));
    paper.NewJob();
    for (const QStringList& lines : documents) {
      EXPECT_TRUE(paper.NewInvoice(MakeInvoice(lines)));
      paper.Print();
      paper.EndInvoice();
    }
    paper.EndJob();
  }
  platform::PrintService::Install(previous);
  if (!QFile::exists(path)) return {QStringLiteral("no file")};
  QStringList sheets;
  static const QRegularExpression row(QStringLiteral("Entry \\d+|Short"));
  QStringList text = testsupport::RunTool("pdftotext", {"-enc", "UTF-8", path, "-"}).split(u'\f');
  text.removeLast();  // after the last sheet's form feed
  for (const QString& sheet : text) sheets << row.match(sheet).captured();
  return sheets;
}

QStringList Entries(int count) {
  QStringList lines;
  for (int i = 0; i < count; ++i) lines << QStringLiteral("Entry %1").arg(i);
  return lines;
}

// The print dialog's page range and copies are what the paper gets, printed into a file: the
// pages chosen of the document, each copy collated or page by page, and nothing else.
TEST_F(TextOutputs, PaperPrintsThePagesAndCopiesThePrintDialogChose) {
  const QString file = BuiltInInvoiceTemplates(templates).value(0);
  const QString path = dir.filePath("chosen.pdf");
  const std::vector<QStringList> document{Entries(110)};
  const QStringList all = SheetsPrinted(file, path, document, 0, 0);
  ASSERT_EQ(all.size(), 3) << all.join(", ").toStdString();
  ASSERT_EQ(all.front(), "Entry 0");
  const struct {
    int from, to, copies;
    bool collate;
    std::vector<int> pages;
  } cases[] = {
      {2, 3, 3, true, {2, 3, 2, 3, 2, 3}},
      {2, 3, 2, false, {2, 2, 3, 3}},
      {3, 9, 1, true, {3}},
      {1, 1, 1, true, {1}},
      {0, 0, 2, true, {1, 2, 3, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    QStringList expected;
    for (const int page : c.pages) expected << all[page - 1];
    EXPECT_EQ(SheetsPrinted(file, path, document, c.from, c.to, c.copies, c.collate), expected)
        << "pages " << c.from << " to " << c.to << ", " << c.copies << " copies" << (c.collate ? " collated" : "");
  }
}

// A job of a one-page document and a three-page one: a range that leaves the first without a
// page gives no blank sheet before the second, and one that leaves both without a page sends
// nothing at all.
TEST_F(TextOutputs, ADocumentWithNoChosenPageLeavesNoSheet) {
  const QString file = BuiltInInvoiceTemplates(templates).value(0);
  const QString path = dir.filePath("two.pdf");
  const std::vector<QStringList> documents{{QStringLiteral("Short")}, Entries(110)};
  const QStringList all = SheetsPrinted(file, path, documents, 0, 0);
  ASSERT_EQ(all.size(), 4) << all.join(", ").toStdString();
  EXPECT_EQ(SheetsPrinted(file, path, documents, 2, 3), (QStringList{all[2], all[3]}));
  EXPECT_EQ(SheetsPrinted(file, path, documents, 5, 9), QStringList{"no file"});
}

// A character no face has (a noncharacter: no face maps it) is drawn as the face's missing-glyph
// box, never as "?", and the output names the invoice, the field and the character.
TEST_F(TextOutputs, ACharacterNoFaceHasIsABoxAndIsNamed) {
  const QString file = BuiltInInvoiceTemplates(templates).value(0);
  for (const bool enforce : {true, false}) {
    SCOPED_TRACE(enforce ? "standard fonts" : "fonts of the template");
    SharedLibrary::Pref->UpdatePreference("enforce standard PDF fonts", enforce ? "TRUE" : "FALSE");
    const auto invoice = InvoiceOf(QStringLiteral("Acme \uFDD0 Ltd"));
    EmailInvoiceTemplate email;
    ASSERT_TRUE(email.Load(file));
    const QString path = dir.filePath("boxed.pdf");
    ASSERT_NO_FATAL_FAILURE(::MailedPdf(email, invoice, path));
    const QString text = testsupport::RunTool("pdftotext", {"-enc", "UTF-8", path, "-"});
    EXPECT_TRUE(text.contains(QStringLiteral("Acme"))) << text.toStdString();
    EXPECT_FALSE(text.contains(u'?')) << text.toStdString();
    const QStringList lines = email.MissingTextLines();
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Invoice 42 for Acme \uFDD0 Ltd, field \""))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("(U+FDD0)"))) << lines[0].toStdString();
  }
  // Characters no face has come back from the file as typed, around and between drawn ones.
  for (const QString& name : {QStringLiteral("தமிழ் Traders"), QStringLiteral("شاہراہ فیصل")}) {
    SCOPED_TRACE(name.toStdString());
    SharedLibrary::Pref->UpdatePreference("enforce standard PDF fonts", "FALSE");
    ASSERT_FALSE(Undrawable(name).isEmpty()) << "a face here has every character; the case shows nothing";
    const QString path = dir.filePath("missing.pdf");
    MailedPdf(file, InvoiceOf(name), path);
    const QString text = Squeezed(testsupport::RunTool("pdftotext", {"-enc", "UTF-8", path, "-"}));
    EXPECT_TRUE(text.contains(name)) << text.toStdString();
  }
  // A preview's invoice has no number yet: its customer names it.
  const auto unnumbered = InvoiceOf(QStringLiteral("Acme \uFDD0 Ltd"));
  unnumbered->InvoiceID = 0;
  EmailInvoiceTemplate email;
  ASSERT_TRUE(email.Load(file));
  email.NewJob();
  ASSERT_TRUE(email.NewInvoice(unnumbered));
  email.Print();
  email.EndInvoice();
  ASSERT_EQ(email.MissingTextLines().size(), 1);
  EXPECT_TRUE(email.MissingTextLines()[0].startsWith(QStringLiteral("Invoice for Acme \uFDD0 Ltd, field \"")))
      << email.MissingTextLines()[0].toStdString();
}

}  // namespace

namespace {

// Every built-in invoice with the texts that once broke it, on each surface it is made for: the
// e-mailed PDF and paper (printed into a PDF file) read back word by word, and the preview's
// pictures against the paper's pages. No text prints over another, none leaves the paper,
// every figure is whole and every word of a long text is there, in order.
TEST_F(TextOutputs, EveryBuiltInInvoiceKeepsEachTextInItsRoomOnEverySurface) {
  QStringList description;
  for (int i = 0; description.join(' ').size() < 5000; ++i) description << QStringLiteral("word%1").arg(i, 4, 10, QChar(u'0'));
  const QString business = QStringLiteral("Harbour Plumbing and Heating Services Limited");
  const QString rowName = QStringLiteral("Emergency call-out rate for weekends and public holidays, per hour!!");
  struct Case {
    const char* name;
    std::function<std::shared_ptr<Invoice>()> invoice;
    QStringList words;  // each must come back, in this order
  };
  const Case cases[] = {
      {"figures over a hundred million",
       [] {
         auto invoice = InvoiceOf(QStringLiteral("Acme"));
         invoice->TotalPrevious = -99999999.99;
         invoice->TotalSub = 199999999.98;
         invoice->TotalTax = 99999999.99;
         invoice->TotalFinal = -99999999.99;
         invoice->EntryHeadPtr->FinalTotal = -99999999.99;
         return invoice;
       },
       {}},
      {"a 45-character business name", [] { return InvoiceOf(QStringLiteral("Acme")); }, business.split(' ')},
      {"a 70-character row name",
       [&] {
         auto invoice = InvoiceOf(QStringLiteral("Acme"));
         invoice->EntryHeadPtr->FlatRateManualDesc = rowName;
         return invoice;
       },
       {}},
      {"a 5,000-character description",
       [&] {
         auto invoice = MakeInvoice({QStringLiteral("Consulting"), description.join(' ')});
         invoice->Cust->CustomerName = QStringLiteral("Acme");
         return invoice;
       },
       description},
  };
  SharedLibrary::Pref->UpdatePreference("business name", business);
  SharedLibrary::Pref->UpdatePreference("address", QStringLiteral("12 Quay Road\nPortsmouth PO1 2AB"));
  for (const QString& file : BuiltInInvoiceTemplates(templates)) {
    for (const Case& c : cases) {
      SCOPED_TRACE(QFileInfo(file).dir().dirName().toStdString() + ", " + c.name);
      const QString mailed = dir.filePath("mailed.pdf");
      MailedPdf(file, c.invoice(), mailed);
      const QString paperPdf = dir.filePath("paper.pdf");
      auto printer = std::make_shared<platform::PdfFilePrintService>(paperPdf);
      const auto previous = platform::PrintService::Install(printer);
      {
        PaperInvoiceTemplate paper;
        ASSERT_TRUE(paper.Load(file));
        paper.NewJob();
        ASSERT_TRUE(paper.NewInvoice(c.invoice()));
        paper.Print();
        paper.EndInvoice();
        paper.EndJob();
      }
      platform::PrintService::Install(previous);
      for (const QString& path : {mailed, paperPdf}) {
        SCOPED_TRACE(path == mailed ? "e-mailed" : "paper");
        const auto pages = PdfWords(path);
        QStringList all;
        for (size_t p = 0; p < pages.size(); ++p) {
          EXPECT_EQ(Overprinted(pages[p]), QStringList()) << "page " << p + 1;
          for (const PdfWord& w : pages[p]) {
            all << w.text;
            EXPECT_TRUE(w.box.top() >= 0 && w.box.bottom() <= 792 && w.box.left() >= 0 && w.box.right() <= 612)
                << w.text.toStdString() << " off the paper on page " << p + 1;
          }
        }
        QStringList wanted;
        for (const QString& w : all) {
          if (c.words.contains(w)) wanted << w;
        }
        EXPECT_TRUE(QStringList(wanted.mid(0, c.words.size())) == c.words) << all.join(' ').left(600).toStdString();
        const QString text = all.join(' ');
        // A figure broken over two lines leaves an amount with one decimal behind.
        static const QRegularExpression broken(QStringLiteral("\\d\\.\\d(?!\\d)"));
        EXPECT_FALSE(text.contains(broken)) << "a figure broken: " << text.toStdString();
        EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
      }
      // The preview draws the paper's pages: as many, with ink in the same rows.
      PreviewInvoiceTemplate preview;
      ASSERT_TRUE(preview.Load(file));
      preview.NewJob();
      ASSERT_TRUE(preview.NewInvoice(c.invoice()));
      preview.Print();
      preview.EndInvoice();
      preview.EndJob();
      const QString rendered = dir.filePath("paper-page");
      testsupport::RunTool("pdftoppm", {"-r", "72", "-png", paperPdf, rendered});
      const std::vector<QImage>& pictures = preview.GetPages();
      ASSERT_EQ(pictures.size(), PdfWords(paperPdf).size());
      for (size_t p = 0; p < pictures.size(); ++p) {
        const QString png = QStringLiteral("%1-%2.png").arg(rendered).arg(p + 1, pictures.size() >= 10 ? 2 : 1, 10, QChar(u'0'));
        const QImage printed(png);
        ASSERT_FALSE(printed.isNull()) << png.toStdString();
        EXPECT_EQ(printed.size(), pictures[p].size());
        const std::set<int> previewRows = InkedRows(pictures[p]), paperRows = InkedRows(printed);
        EXPECT_EQ(InkedOnlyIn(previewRows, paperRows), QStringList()) << "page " << p + 1 << ": inked in the preview only";
        EXPECT_EQ(InkedOnlyIn(paperRows, previewRows), QStringList()) << "page " << p + 1 << ": inked on paper only";
      }
    }
  }
}

// A user's template made from the built-in invoice by setting every margin to 0 and moving
// fields across section borders (the invoice date into the body's top, the message into the
// footer), with a 40-line message: e-mailed and on paper, no text over another, none off the
// paper, every word there or its field named as cut.
TEST_F(TextOutputs, AUserTemplateWithoutMarginsAndWithFieldsAcrossSectionsKeepsEachText) {
  QFile builtIn(BuiltInInvoiceTemplates(templates).value(0));
  ASSERT_TRUE(builtIn.open(QIODevice::ReadOnly));
  QString xml = QString::fromUtf8(builtIn.readAll());
  const auto change = [&](const QString& from, const QString& to) {
    ASSERT_EQ(xml.count(from), 1) << from.toStdString();
    xml.replace(from, to);
  };
  change(R"(width="576" height="720" topmargin="18" bottommargin="54" leftmargin="18" rightmargin="18")",
         R"(width="612" height="792" topmargin="0" bottommargin="0" leftmargin="0" rightmargin="0")");
  change(R"(<field top="145" left="0" width="192" height="10")", R"(<field top="156" left="0" width="192" height="20")");
  change(R"(<field top="10" left="3" width="400" height="10")", R"(<field top="75" left="3" width="400" height="30")");
  // 40-point letters in a box 2 points high at the paper's top edge, and two fields standing on
  // the remit slip's bottom edge, which is the paper's on the last page: one without letters
  // below the baseline, one whose descenders the paper cannot show.
  change(R"(<Header left="0" width="576" height="162">)",
         R"(<Header left="0" width="576" height="162"><field top="0" left="0" width="300" height="2" color="0,0,0" )"
         R"(font="arial" fontsize="40" bold="N" italic="N" underline="N" oneline="Y" align="left" value="TOPLINE"/>)");
  change(R"(<Remit left="0" width="576" height="216">)",
         R"(<Remit left="0" width="576" height="216"><field top="206" left="0" width="280" height="10" color="0,0,0" )"
         R"(font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="Y" align="left" value="BOTTOMLINE"/>)"
         R"(<field top="206" left="300" width="200" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" )"
         R"(italic="N" underline="N" oneline="Y" align="left" value="Ledger typography"/>)");
  const QString file = WriteTemplate(dir, QStringLiteral("moved"), xml.toUtf8());
  QStringList message;
  for (int i = 1; i <= 40; ++i) message << QStringLiteral("Note%1 line").arg(i);
  SharedLibrary::Pref->UpdatePreference("gi print invoice message", true);
  SharedLibrary::Pref->UpdatePreference("gi invoice message", message.join('\n'));
  const auto invoice = [] { return InvoiceOf(QStringLiteral("Acme")); };

  const QString mailed = dir.filePath("mailed.pdf");
  MailedPdf(file, invoice(), mailed);
  QStringList namedMailed;
  {
    EmailInvoiceTemplate email;
    ASSERT_TRUE(email.Load(file));
    email.NewJob();
    ASSERT_TRUE(email.NewInvoice(invoice()));
    email.Print();
    email.EndInvoice();
    namedMailed = email.MissingTextLines();
  }
  const QString paperPdf = dir.filePath("paper.pdf");
  QStringList namedPaper;
  {
    auto printer = std::make_shared<platform::PdfFilePrintService>(paperPdf);
    const auto previous = platform::PrintService::Install(printer);
    PaperInvoiceTemplate paper;
    ASSERT_TRUE(paper.Load(file));
    paper.NewJob();
    ASSERT_TRUE(paper.NewInvoice(invoice()));
    paper.Print();
    paper.EndInvoice();
    paper.EndJob();
    namedPaper = paper.MissingTextLines();
    platform::PrintService::Install(previous);
  }
  // The e-mailed page is the template's paper: the descenders below its edge are named. The
  // printer's margin lifts the slip off the paper's edge, where they are printed whole.
  const QString below = "below the paper's lower edge";
  EXPECT_EQ(namedMailed.filter(below),
            QStringList{"Invoice 42 for Acme, field \"Ledger typography\": part of its text falls below the paper's lower "
                        "edge and is not printed; move the field up or give the page a bottom margin."})
      << namedMailed.join('\n').toStdString();
  EXPECT_EQ(namedPaper.filter(below), QStringList()) << namedPaper.join('\n').toStdString();
  namedMailed.removeIf([&](const QString& line) { return line.contains(below); });
  EXPECT_EQ(namedMailed, namedPaper) << "else the e-mailed page and the paper name the same fields";
  for (const QString& path : {mailed, paperPdf}) {
    SCOPED_TRACE(path == mailed ? "e-mailed" : "paper");
    const auto pages = PdfWords(path);
    ASSERT_FALSE(pages.empty());
    QStringList all;
    for (size_t p = 0; p < pages.size(); ++p) {
      EXPECT_EQ(Overprinted(pages[p]), QStringList()) << "page " << p + 1;
      for (const PdfWord& w : pages[p]) {
        all << w.text;
        // The word on the paper's bottom edge has no letter below its baseline: its ink ends at
        // the edge, though a reader's box for it takes in the face's descent.
        const bool onTheEdge = w.text == QLatin1String("BOTTOMLINE") || w.text == QLatin1String("Ledger") ||
                               w.text == QLatin1String("typography");
        const double bottom = onTheEdge ? w.box.bottom() - 0.25 * 10 : w.box.bottom();
        EXPECT_TRUE(w.box.top() >= 0 && bottom <= 792 && w.box.left() >= 0 && w.box.right() <= 612)
            << w.text.toStdString() << " off the paper on page " << p + 1;
      }
    }
    for (const char* word : {"Date:", "BOTTOMLINE"}) {
      EXPECT_TRUE(all.contains(QLatin1String(word))) << word << " in " << all.join(' ').toStdString();
    }
    EXPECT_TRUE(all.contains(QStringLiteral("TOPLINE")) || !namedPaper.filter(QStringLiteral("field \"TOPLINE\"")).isEmpty())
        << all.join(' ').toStdString();
    const bool messageNamed = !namedPaper.filter(QStringLiteral("field \"invmessage\"")).isEmpty();
    for (const QString& line : message) {
      if (!all.contains(line.section(' ', 0, 0))) {
        EXPECT_TRUE(messageNamed) << line.toStdString() << " is missing and the message's field is not named: "
                                  << namedPaper.join('\n').toStdString() << "\n" << all.join(' ').toStdString();
        break;
      }
    }
  }
}

}  // namespace
