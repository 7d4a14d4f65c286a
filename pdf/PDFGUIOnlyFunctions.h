#pragma once
// The framework's vector shapes as page content: each shape becomes the content object that
// draws it, so a template's shapes reach a PDF page as they reach paper. Rectangles, ovals and
// curves are moved by the offset; strings, pictures and groups are placed at it, their own X and
// Y unread. Every result turns by the shape's Rotation and scales by its Scale about its centre.
#include "platform/Object2D.h"

#include <memory>

class PDFGraphics;
class PDFPageContentObject;

namespace PDFGUIOnlyFunctions {

// Converts the shape and appends the result to the current page. Nothing is appended when the
// shape cannot be converted.
void DrawObject(PDFGraphics& graphics, const std::shared_ptr<platform::Object2D>& shape, int x, int y);
// Never null: arcs, figures, curves of an order other than 0, 1 and 2, unknown shapes and a
// missing shape raise platform::NilObjectException.
std::shared_ptr<PDFPageContentObject> ConvertObject2DToContentObject(const std::shared_ptr<platform::Object2D>& shape,
                                                                     int x, int y);

}  // namespace PDFGUIOnlyFunctions
