/*
 * Turns a template XML file into the in-memory template that the editor and the renderers work
 * from. Loading goes in a fixed order: the old sections are dropped, the file is read within the
 * size limits, the root's geometry is taken, and then each known child sets its flag and has its
 * shapes built. Shapes and section records go into two dictionaries under the same key, so one key
 * finds both. The XML tree stays owned by the object, and later lookups by section name search it.
 */
#include "templates/Template.h"

#include "app/SharedLibrary.h"
#include "pdf/PDFGraphics.h"
#include "platform/Graphics.h"
#include "platform/PrinterSetup.h"
#include "templates/TemplateValues.h"

#include <QLocale>

// Members are destroyed in reverse order of declaration, and pages is declared after g, so without
// the explicit reset the pictures would be released first.
Template::~Template() {
  // A preview surface paints on the last of the pictures: it ends before they go.
  g.reset();
}

QString Template::LoadRefusal(int result, const QString& file) {
  switch (static_cast<platform::XmlDocument::LoadResult>(result)) {
    // The limits are filled in before the path is appended, so a path containing "%1" is not taken
    // for a placeholder. The byte limit of 8 * 1024 * 1024 shows as 8.
    case platform::XmlDocument::LoadResult::TooLarge:
      return QStringLiteral("Could not load the template file, it is larger than a template may be: at "
                            "most %1 MB, %2 elements, and %3 characters in one value or query.")
                 .arg(QLocale().toString(kMaxTemplateFileBytes / (1024 * 1024)),
                      QLocale().toString(kMaxTemplateElements), QLocale().toString(kMaxTemplateText)) +
             SharedLibrary::EndOfLine + file;
    case platform::XmlDocument::LoadResult::NotAFile:
      return QStringLiteral("Could not load the template file, it is not a regular file (a pipe, device or socket), "
                            "so it was not read.") +
             SharedLibrary::EndOfLine + file;
    default:
      return {};
  }
}

bool Template::Load(const QString& file) {
  SectionElements = {};
  SectionAttributes = {};
  xmlTemplate = std::make_unique<platform::XmlDocument>();
  const platform::XmlDocument::LoadResult loaded = xmlTemplate->LoadFile(file, kFileLimits);
  switch (loaded) {
    case platform::XmlDocument::LoadResult::TooLarge:
    case platform::XmlDocument::LoadResult::NotAFile:
      SharedLibrary::MyMsgBox(LoadRefusal(static_cast<int>(loaded), file));
      return false;
    case platform::XmlDocument::LoadResult::NotWellFormed:
      SharedLibrary::MyMsgBox(QStringLiteral("Could not load the template file, it seems to be invalid."));
      return false;
    case platform::XmlDocument::LoadResult::Unreadable:
      SharedLibrary::MyMsgBox(QStringLiteral("Could not read the template file.") + SharedLibrary::EndOfLine + file);
      return false;
    case platform::XmlDocument::LoadResult::Loaded:
      break;
  }
  // Reached only after a successful read: a refused file leaves the earlier path and page geometry
  // standing, although the sections are already emptied and the document replaced.
  xmlFile = file;
  const platform::XmlNode& root = *xmlTemplate->Root();
  SetAttributes(root);
  for (const auto& child : root.Children()) {
    // Names are compared in lower case, so "HEADER" and "Header" both match, while the keys stored
    // keep one fixed spelling. A child with another name is passed over without a message.
    const QString name = child->Name().toLower();
    if (name == QLatin1String("header")) {
      hasHeader = true;
      SetupSection(QStringLiteral("Header"));
    } else if (name == QLatin1String("subheader")) {
      hasSubheader = true;
      SetupSection(QStringLiteral("Subheader"));
    } else if (name == QLatin1String("body")) {
      hasBody = true;
      SetupSection(QStringLiteral("Body"));
      // The rows' element sits inside the body, so it gets its own key here instead of a branch of
      // its own in this loop.
      SetupSection(QStringLiteral("Entry"));
    } else if (name == QLatin1String("summary")) {
      hasSummary = true;
      SetupSection(QStringLiteral("Summary"));
    } else if (name == QLatin1String("footer")) {
      hasFooter = true;
      SetupSection(QStringLiteral("Footer"));
    } else if (name == QLatin1String("remit")) {
      hasRemit = true;
      SetupSection(QStringLiteral("Remit"));
    }
  }
  return true;
}

void Template::SetAttributes(const platform::XmlNode& root) {
  using TemplateValues::Number;
  attName = root.GetAttribute(QStringLiteral("name"));
  attCreated = root.GetAttribute(QStringLiteral("created"));
  attID = root.GetAttribute(QStringLiteral("id"));
  attWidth = Number(root.GetAttribute(QStringLiteral("width")));
  attHeight = Number(root.GetAttribute(QStringLiteral("height")));
  attTopMargin = Number(root.GetAttribute(QStringLiteral("topmargin")));
  attBottomMargin = Number(root.GetAttribute(QStringLiteral("bottommargin")));
  attLeftMargin = Number(root.GetAttribute(QStringLiteral("leftmargin")));
  attRightMargin = Number(root.GetAttribute(QStringLiteral("rightmargin")));
}

// The node returned belongs to xmlTemplate, which the next Load replaces, so the pointer must not
// be kept beyond that.
platform::XmlNode* Template::FindNode(const QString& name) const {
  const platform::XmlNode* root = xmlTemplate ? xmlTemplate->Root() : nullptr;
  if (!root) return nullptr;
  const bool entry = name.compare(QLatin1String("entry"), Qt::CaseInsensitive) == 0;
  platform::XmlNode* match = nullptr;
  for (const auto& child : root->Children()) {
    if (child->IsText()) continue;
    // For "entry", a body counts as a match too, and the loop runs on so that the last match wins.
    // With the children header, body, footer, it ends on the body, which is then searched for its
    // last entry.
    if (child->Name().compare(name, Qt::CaseInsensitive) == 0 ||
        (entry && child->Name().compare(QLatin1String("body"), Qt::CaseInsensitive) == 0)) {
      match = child.get();
    }
  }
  if (entry && match && match->Name().compare(QLatin1String("body"), Qt::CaseInsensitive) == 0) {
    platform::XmlNode* body = match;
    for (const auto& child : body->Children()) {
      if (!child->IsText() && child->Name().compare(QLatin1String("entry"), Qt::CaseInsensitive) == 0) {
        match = child.get();
      }
    }
  }
  return match;
}

void Template::SetupSection(const QString& key) {
  TemplateSection section;
  // Must come before the two stores, as this call also fills the section record through its
  // reference parameter.
  auto shapes = GetElementsInSection(key, section);
  SectionElements.Value(key, std::move(shapes));
  SectionAttributes.Value(key, section);
}

QColor Template::GetColor(const QString& text) const { return TemplateValues::Color(text); }
