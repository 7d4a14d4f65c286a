/*
 * Checks how a family name with bold and italic flags turns into one concrete font face, and what
 * is reported when the face or its file cannot be used. A request passes through the PDFFont
 * constructor, which picks the face and may clear flags that no face can satisfy; the file itself
 * is judged later, in LoadFontData. Most tests register invented faces through ScopedFaces before
 * making a font, so their results come from the names they add. One test leaves that out and asks
 * the machine's fontconfig instead.
 */
#include "FontTestSupport.h"
#include "pdf/PDFDocumentException.h"
#include "pdf/PDFFont.h"
#include "pdf/PDFUtil.h"

#include <gtest/gtest.h>

namespace {

using namespace fonttest;

// Exposes the protected family questions.
class InspectedFont : public PDFFont {
public:
  using PDFFont::PDFFont;
  using PDFFont::IsStandardFont;
  using PDFFont::MakeStandardFontPostScriptName;
};

// Turns an exception into a number, so a table can hold the expected code. Zero means that the
// action finished without throwing. The message is written only when a PDFDocumentException is
// caught, and an exception of another type passes through and fails the test.
int ErrorOf(const std::function<void()>& action, QString* message = nullptr) {
  try {
    action();
  } catch (const PDFDocumentException& error) {
    if (message) *message = error.Message();
    return error.ErrorNumber();
  }
  return 0;
}

// One row of the table: what is installed, what is asked for and what must come out. The suffixes
// keep their leading space, because they are glued straight to "Demo": ", Bold" stands for the two
// faces "Demo" and "Demo Bold".
struct ResolutionCase {
  const char* installed;  // comma-separated face suffixes of family "Demo"
  bool bold, italic;
  const char* face;  // the face found
  bool resolvedBold, resolvedItalic;
};

class FontResolutionTable : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(FontResolutionTable, FindsTheFirstCandidateAndResolvesTheFlags) {
  const ResolutionCase& c = GetParam();
  ScopedFaces faces;
  const QByteArray bytes = SmallFont().Build();
  // Splitting keeps empty parts, so a leading comma installs the plain face "Demo". An entirely
  // empty string also yields one empty part, and therefore that same plain face.
  for (const QString& suffix : QString(c.installed).split(',')) {
    // All faces share the same bytes, so the file name is what tells them apart. Spaces are
    // dropped from it: " Bold Italic" becomes DemoBoldItalic.ttf.
    faces.Add("Demo" + suffix, bytes, "Demo" + QString(suffix).remove(' ') + ".ttf");
  }
  const PDFFont font("Demo", c.bold, c.italic);
  // Taking the part after the last slash keeps the check independent of the directory in which the
  // faces were written.
  EXPECT_EQ(ATS::ATSFontGetFileSpecification(font.ATSFontHandle()).section('/', -1),
            "Demo" + QString(c.face).remove(' ') + ".ttf");
  EXPECT_EQ(font.Bold(), c.resolvedBold);
  EXPECT_EQ(font.Italic(), c.resolvedItalic);
}

// The rows fix the fallback order. Bold italic with only a bold face gives that face and clears
// the italic flag, while italic alone with only a bold face skips it and takes the plain one,
// clearing both flags. Oblique counts as italic, and Regular or Roman serves as the plain face
// when no bare "Demo" exists.
INSTANTIATE_TEST_SUITE_P(
    Candidates, FontResolutionTable,
    ::testing::Values(ResolutionCase{", Bold, Italic, Bold Italic", true, true, " Bold Italic", true, true},
                      ResolutionCase{", Bold, Bold Oblique", true, true, " Bold Oblique", true, true},
                      // the only styled face is the italic one: found in the first stage, both flags stay
                      ResolutionCase{", Italic", true, true, " Italic", true, true},
                      ResolutionCase{", Bold", true, true, " Bold", true, false},
                      ResolutionCase{", Bold", false, true, "", false, false},
                      ResolutionCase{", Oblique", false, true, " Oblique", false, true},
                      ResolutionCase{"", true, false, "", false, false},
                      ResolutionCase{" Regular", false, false, " Regular", false, false},
                      ResolutionCase{" Roman, Bold", false, false, " Roman", false, false},
                      ResolutionCase{" Roman, Bold", true, true, " Bold", true, false}));

TEST(FontResolution, UnknownFamilyRaisesCodeSevenWithTheFullStopInsideTheQuotes) {
  ScopedFaces faces;
  QString message;
  // No face has been added to the scope, so the lookup cannot succeed. The error comes from the
  // constructor itself, before any font data is loaded.
  EXPECT_EQ(ErrorOf([] { PDFFont("Nowhere Sans", true, false); }, &message), PDFErrorCode::FontNotFound);
  EXPECT_EQ(message, "Could not find font \"Nowhere Sans.\"");
}

TEST(FontResolution, InstalledFacesResolveThroughFontconfigByExactFullName) {
  // Without ScopedFaces the result depends on installed packages, so a machine lacking these two
  // files skips the test instead of failing it.
  if (InstalledFont("LiberationSans-Regular.ttf").isEmpty() || InstalledFont("DejaVuSans.ttf").isEmpty()) {
    GTEST_SKIP() << "fonts-liberation2 and fonts-dejavu-core are needed";
  }
  struct Case {
    const char* family;
    bool bold, italic;
    const char* file;
    bool resolvedBold, resolvedItalic;
  };
  // The rows cover names in odd letter case, both spellings of the slanted style (BoldItalic and
  // BoldOblique), and families served by a metric-compatible one: Helvetica and Arial by
  // Liberation Sans, Times and Times New Roman by Liberation Serif, Courier and Courier New by
  // Liberation Mono.
  for (const Case& c : {Case{"Liberation Sans", true, true, "LiberationSans-BoldItalic.ttf", true, true},
                        Case{"liberation serif", false, true, "LiberationSerif-Italic.ttf", false, true},
                        Case{"DejaVu Sans", true, true, "DejaVuSans-BoldOblique.ttf", true, true},
                        Case{"DejaVu Sans Mono", false, true, "DejaVuSansMono-Oblique.ttf", false, true},
                        Case{"Helvetica", true, false, "LiberationSans-Bold.ttf", true, false},
                        Case{"Arial", false, false, "LiberationSans-Regular.ttf", false, false},
                        Case{"Times", true, true, "LiberationSerif-BoldItalic.ttf", true, true},
                        Case{"COURIER", false, true, "LiberationMono-Italic.ttf", false, true},
                        Case{"Times New Roman", false, true, "LiberationSerif-Italic.ttf", false, true},
                        Case{"courier new", true, false, "LiberationMono-Bold.ttf", true, false}}) {
    const PDFFont font(c.family, c.bold, c.italic);
    EXPECT_EQ(ATS::ATSFontGetFileSpecification(font.ATSFontHandle()).section('/', -1), c.file) << c.family;
    EXPECT_EQ(font.Bold(), c.resolvedBold) << c.family;
    EXPECT_EQ(font.Italic(), c.resolvedItalic) << c.family;
  }
  // A full name is matched whole, never by a similar face.
  EXPECT_EQ(ATS::ATSFontFindFromName("Liberation Sans Bol", 0), 0);
  // A family with neither a face nor a metric-compatible one takes fontconfig's substitute,
  // with the styles it has.
  const PDFFont substitute("Nowhere Sans", true, false);
  const QString file = ATS::ATSFontGetFileSpecification(substitute.ATSFontHandle());
  EXPECT_TRUE(file.endsWith(".ttf")) << file.toStdString();
  // The substitute differs between machines, so the expected file is asked of the platform layer
  // rather than written down here.
  EXPECT_EQ(file, platform::ResolveFace("Nowhere Sans", true, false).file);
  EXPECT_TRUE(substitute.Bold());
}

TEST(FontResolution, FontFilesOfOtherFormatsAreRefusedWhenLoaded) {
  ScopedFaces faces;
  // Sixty zero bytes after the four letters make a file whose start can be read but which holds no
  // tables. The same bytes are stored under .otf and .ttf to separate the check of the name from
  // the check of the content.
  faces.Add("Cff Face", "OTTO" + QByteArray(60, '\0'), "cff.otf");
  faces.Add("Cff Data", "OTTO" + QByteArray(60, '\0'), "cffdata.ttf");
  faces.Add("Suitcase", SmallFont().Build(), "Suitcase");
  faces.Add("Mac Face", SmallFont().Build(), "Mac.dfont");
  // Refused although it ends in .ttf: a further dot inside the file name is enough to make the
  // format unknown.
  faces.Add("Dotted", SmallFont().Build(), "Demo.Bold.ttf");
  faces.AddPath("Gone", "/nonexistent/Gone.ttf");
  struct Case {
    const char* face;
    int code;
    const char* message;  // its start
  };
  // Cff Face fails on its name, whereas Cff Data gets past that and fails on its first four bytes,
  // the letters OTTO, which are 4F 54 54 4F in the message. Suitcase has no extension and gets a
  // message of its own.
  for (const Case& c : {Case{"Cff Face", PDFErrorCode::UnknownFontFileFormat, "Unknown font file format. File: /"},
                        Case{"Cff Data", PDFErrorCode::InvalidScalerType,
                             "Invalid scaler type; expecting 0x74727565 or 0x00010000, but found 0x4F54544F."},
                        Case{"Suitcase", PDFErrorCode::UnknownFontFileFormat, "Could not parse font file for font \"Suitcase\"."},
                        Case{"Mac Face", PDFErrorCode::UnknownFontFileFormat, "Unknown font file format. File: /"},
                        Case{"Dotted", PDFErrorCode::UnknownFontFileFormat, "Unknown font file format. File: /"},
                        Case{"Gone", PDFErrorCode::FontFileNotFound, "Could not find font file for font \"Gone\"."}}) {
    QString message;
    // Constructed outside ErrorOf, so a throw here would fail the test. This pins down that
    // finding a face does not examine its file, not even for the missing one.
    PDFFont font(c.face, false, false);
    EXPECT_EQ(ErrorOf([&font] { font.LoadFontData(); }, &message), c.code) << c.face;
    // Compared as a prefix, because some messages go on with a path that changes with the run.
    EXPECT_TRUE(message.startsWith(c.message)) << message.toStdString();
  }
}

TEST(FontResolution, StandardFamiliesAndTheirPostScriptNames) {
  ScopedFaces faces;
  const QByteArray bytes = SmallFont().Build();
  // Times, Helvetica and Courier resolve to the Liberation faces, so those are the names to
  // install. Each gets all four styles; otherwise a flag could be cleared and the PostScript name
  // would lose its style.
  for (const char* face : {"Liberation Serif", "Liberation Sans", "Liberation Mono", "Symbol", "Zapf Dingbats",
                           "ZapfDingbats", "Vellum"}) {
    faces.Add(face, bytes, QString(face).remove(' ') + ".ttf");
    faces.Add(QString(face) + " Bold", bytes, QString(face).remove(' ') + "B.ttf");
    faces.Add(QString(face) + " Italic", bytes, QString(face).remove(' ') + "I.ttf");
    faces.Add(QString(face) + " Bold Italic", bytes, QString(face).remove(' ') + "BI.ttf");
  }
  struct Case {
    const char* family;
    bool bold, italic;
    bool standard;
    const char* postScript;
  };
  // Times needs "-Roman" when plain, Helvetica and Courier say Oblique where Times says Italic,
  // and the two symbol families take no style at all. "ZapfDingbats" without the space is not a
  // standard family although it yields the same name, and Vellum returns its bare family even when
  // bold.
  for (const Case& c : {Case{"Times", false, false, true, "Times-Roman"}, Case{"Times", true, false, true, "Times-Bold"},
                        Case{"times", false, true, true, "Times-Italic"},
                        Case{"Times", true, true, true, "Times-BoldItalic"},
                        Case{"helvetica", false, false, true, "Helvetica"},
                        Case{"Helvetica", true, true, true, "Helvetica-BoldOblique"},
                        Case{"Courier", false, true, true, "Courier-Oblique"},
                        Case{"Courier", true, false, true, "Courier-Bold"},
                        Case{"Zapf Dingbats", true, true, true, "ZapfDingbats"},
                        Case{"ZAPF DINGBATS", false, false, true, "ZapfDingbats"},
                        Case{"Symbol", true, false, true, "Symbol"},
                        Case{"ZapfDingbats", false, false, false, "ZapfDingbats"},
                        Case{"Vellum", true, false, false, "Vellum"}}) {
    const InspectedFont font(c.family, c.bold, c.italic);
    EXPECT_EQ(font.IsStandardFont(), c.standard) << c.family;
    EXPECT_EQ(font.MakeStandardFontPostScriptName(), c.postScript) << c.family;
  }
}

TEST(FontResolution, MatchesComparesTheFamilyWithoutCaseAndBothFlags) {
  ScopedFaces faces;
  const QByteArray bytes = SmallFont().Build();
  // Helvetica and Arial both resolve to these faces. The last check below therefore shows that
  // Matches compares the family as requested and not the file found.
  faces.Add("Liberation Sans", bytes, "a.ttf");
  faces.Add("Liberation Sans Bold", bytes, "b.ttf");
  faces.Add("Liberation Sans Italic", bytes, "c.ttf");
  EXPECT_TRUE(PDFFont("helvetica", false, false).Matches(PDFFont("Helvetica", false, false)));
  EXPECT_FALSE(PDFFont("Helvetica", true, false).Matches(PDFFont("Helvetica", false, false)));
  EXPECT_FALSE(PDFFont("Helvetica", false, true).Matches(PDFFont("Helvetica", false, false)));
  EXPECT_FALSE(PDFFont("Arial", false, false).Matches(PDFFont("Helvetica", false, false)));
}

TEST(FontResolution, LongFontNamesAreFamilyAndResolvedFlags) {
  // No faces are installed here: the name is put together from the arguments alone, bold before
  // italic, and a plain font gets no suffix.
  EXPECT_EQ(PDFUtil::GenerateLongFontName("Helvetica", true, true), "Helvetica Bold Italic");
  EXPECT_EQ(PDFUtil::GenerateLongFontName("Times", false, true), "Times Italic");
  EXPECT_EQ(PDFUtil::GenerateLongFontName("Times", false, false), "Times");
}

}  // namespace
