#pragma once
// One section of a template as the editor sees it: its key and geometry. The section's top is
// read from the file but not kept: sections are placed by the page layout.
#include <QString>

class TemplateSection {
public:
  TemplateSection() = default;
  TemplateSection(QString name, int /*top*/, int left, int width, int height)
      : name(std::move(name)), left(left), width(width), height(height) {}

  QString name;  // "Header", "Subheader", "Body", "Entry", "Summary", "Footer" or "Remit"
  int left = 0;
  int width = 0;
  int height = 0;
};
