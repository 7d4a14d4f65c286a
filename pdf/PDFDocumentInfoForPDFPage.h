#pragma once
// The context handed to the pages while one write builds its object list.
#include <memory>

class PDFResourcesDictionary;
class PDFDocumentPagesObject;

struct PDFDocumentInfoForPDFPage {
  // Resources shared by every page; none makes each page build its own.
  std::shared_ptr<PDFResourcesDictionary> ResourcesObject;
  // The page tree that every page names as its parent.
  std::shared_ptr<PDFDocumentPagesObject> PagesObject;
  bool EmbedFonts = false;
  // Carried along from the writer; nothing reads it.
  bool Compress = false;
};
