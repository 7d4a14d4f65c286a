#pragma once
// A font of the document as a page resource: a numbered object named in a page's /Font
// dictionary by its PostScript name.
#include "pdf/PDFObject.h"

class PDFFont : public PDFObject {
public:
  virtual QByteArray PostScriptName() const = 0;
};
