// What a document's text needs of the installed fonts: some font at all, and a face for every
// character, or else the run says which characters could not be drawn.
#include "platform/FontFaces.h"
#include "platform/SurfaceFont.h"
#include "platform/TextShaping.h"
#include "templates/Template.h"
#include "templates/PageCheck.h"

// Gathers what went wrong while a job was drawn and turns it into sentences for the user.
// FontsUsable keeps its answer in noFont_ and returns the opposite, so true means text can be
// drawn. The Note methods add to lists that NewJob empties, and MissingTextLines only reads them,
// so it can be asked repeatedly during a job.
bool Template::FontsUsable() {
  noFont_ = platform::NoUsableFont();
  return !noFont_;
}

void Template::NoteMissingCharacters(const platform::XmlNode& node, const QString& text, const QString& family,
                                     bool bold, bool italic) {
  if (text.isEmpty()) return;
  // The characters are tested against the face resolved for this family, weight and slant, so a
  // character may be missing in bold yet present in regular.
  const QString characters =
      platform::MissingCharacters(text, platform::ResolveFace(platform::DrawnFamily(family), bold, italic));
  if (characters.isEmpty()) return;
  const QString document = DocumentName();
  // The field is known by its "value" attribute as the template writes it, not by the drawn text,
  // so a field repeated over many rows shares one record per document.
  const QString field = node.GetAttribute(QStringLiteral("value"));
  for (MissingText& known : missingTexts_) {
    if (known.document != document || known.field != field) continue;
    // Goes by whole code points: a character beyond U+FFFF is two QChars, and comparing halves
    // could match or add a broken one. With "Ω" recorded, a later "ΩЖ" adds only "Ж".
    for (const uint c : characters.toUcs4()) {
      const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
      if (!known.characters.contains(one)) known.characters += one;
    }
    return;
  }
  missingTexts_.push_back({document, field, characters});
}

// A sentence already noted is dropped, so a caller may repeat it without doubling the line.
void Template::NoteOnPaper(const QString& sentence) {
  if (!sentence.isEmpty() && !onPaper_.contains(sentence)) onPaper_ << sentence;
}

QStringList Template::MissingTextLines() const {
  // Works on a copy, so the lines added below never get into onPaper_.
  QStringList lines = onPaper_;
  // What lies off the page cannot print, whatever the data. A file without a page size is a
  // fragment that no page picture takes (the preview refuses it by itself).
  if (attWidth > 0 && attHeight > 0) {
    for (const PageCheck::Problem& problem : PageCheck::OffPage(*this)) lines << problem.text;
  }
  for (const MissingText& missing : missingTexts_) {
    QStringList codes;
    // At least four hex digits, padded with zeros: 0x3A9 gives "U+03A9", 0x1F600 gives "U+1F600".
    for (const uint c : missing.characters.toUcs4()) codes << QStringLiteral("U+%1").arg(c, 4, 16, QChar(u'0')).toUpper();
    lines << (missing.document.isEmpty() ? QString() : missing.document + QStringLiteral(", ")) +
                 QStringLiteral("field \"") + missing.field + QStringLiteral("\": no font on this computer can draw \"") +
                 missing.characters + QStringLiteral("\" (") + codes.join(u' ') +
                 QStringLiteral("); a box is printed in their place.");
  }
  // Only the document, the field and inRow are used here; characters is not shown.
  for (const MissingText& cut : cutTexts_) {
    lines << (cut.document.isEmpty() ? QString() : cut.document + QStringLiteral(", ")) + QStringLiteral("field \"") +
                 cut.field + QStringLiteral("\": its text is longer than its room") +
                 (cut.inRow ? QStringLiteral(" in the row") : QString()) + QStringLiteral(", so it ends with \"\u2026\".");
  }
  for (const MissingText& small : smallFigures_) {
    lines << (small.document.isEmpty() ? QString() : small.document + QStringLiteral(", ")) +
                 QStringLiteral("field \"") + small.field +
                 QStringLiteral("\": its room is too small to show \"") + small.characters +
                 QStringLiteral("\" whole at a readable size; make the field larger.");
  }
  for (const MissingText& below : belowPaper_) {
    lines << (below.document.isEmpty() ? QString() : below.document + QStringLiteral(", ")) + QStringLiteral("field \"") +
                 below.field +
                 QStringLiteral("\": part of its text falls below the paper's lower edge and is not printed; move the "
                                "field up or give the page a bottom margin.");
  }
  // For pictures and barcodes, characters holds the reason that ends up in the sentence, not
  // undrawable text.
  for (const MissingText& picture : unreadablePictures_) {
    lines << (picture.document.isEmpty() ? QString() : picture.document + QStringLiteral(", ")) +
                 QStringLiteral("picture \"") + picture.field + QStringLiteral("\" cannot be read: ") + picture.characters +
                 QStringLiteral("; it is left out.");
  }
  for (const MissingText& barcode : barcodeFaults_) {
    lines << (barcode.document.isEmpty() ? QString() : barcode.document + QStringLiteral(", ")) +
                 QStringLiteral("barcode \"") + barcode.field + QStringLiteral("\": ") + barcode.characters +
                 QStringLiteral(".");
  }
  return lines;
}
