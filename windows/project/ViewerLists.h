#pragma once
// The lists of a main viewer that the project window and the entry mover read and reload: its
// customers, its projects and its entries. Reached through the viewer's own accessors; tests
// put viewers of their own in place of the application's.
#include <functional>

class EntryList;
class MyWindow;
class ProjectList;
class ViewerCustomerList;

namespace ViewerLists {

struct Lists {
  ViewerCustomerList* customers = nullptr;
  ProjectList* projects = nullptr;
  EntryList* entries = nullptr;
};

// The lists of a window that is a viewer; all none for any other window (or a viewer without them).
Lists Of(MyWindow* window);

// Replaces how the lists are found (an empty function restores the viewer's own accessors).
void SetResolver(std::function<Lists(MyWindow*)> resolver);

}  // namespace ViewerLists
