#pragma once
// The sample entries of template previews, never stored.
#include <functional>

class Entry;

// Fills the entry with sample values for a template preview: identifier 1, dated up to ten
// days back, an hourly rate and a product, random amounts. random answers numbers in [0, 1).
void setMockProperties(Entry& entry, const std::function<double()>& random = {});
