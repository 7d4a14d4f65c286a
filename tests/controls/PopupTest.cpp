/*
 * Checks the selection rules shared by three popup menus: a plain one, one that keeps an
 * identifier per item, and one that lists fonts. Selecting a different index emits Change while
 * PrevListIndex still holds the older value; after the handlers, bound widgets are enabled or
 * disabled. The tests count Change signals and record what a handler sees, since both the number
 * of signals and their order are part of the contract. Filling the first two menus selects
 * nothing, whereas the font menu fills itself when opened and selects its first item.
 */
#include "controls/FontPopup.h"
#include "controls/IDHolderPopup.h"
#include "controls/MyPopupMenu.h"

#include "tests/controls/ControlsFixture.h"

#include <QFontDatabase>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using controlstest::Host;

namespace {

TEST(MyPopupMenu, ChangeSeesThePreviousIndexAndRunsBeforeTheBindings) {
  Host host;
  MyPopupMenu popup(host.get());
  for (const char* item : {"zero", "one", "two"}) popup.AddRow(item);
  EXPECT_EQ(popup.ListIndex(), -1) << "adding items selects nothing";
  EXPECT_FALSE(popup.Changed);

  QPushButton bound(host.get());
  bound.setEnabled(false);
  popup.AddEnablerBinding(&bound);
  EXPECT_FALSE(bound.isEnabled()) << "binding applies nothing at once";

  std::vector<std::pair<int, int>> seen;  // (PrevListIndex, selected) inside the handler
  std::vector<bool> boundInHandler;
  QObject::connect(&popup, &MyPopupMenu::Change, [&] {
    seen.emplace_back(popup.PrevListIndex, popup.ListIndex());
    boundInHandler.push_back(bound.isEnabled());
  });
  popup.SetListIndex(2);
  popup.SetListIndex(2);  // no change
  popup.SetListIndex(0);
  // PrevListIndex starts at 0 although nothing is selected, so the first change is seen as (0, 2).
  // It then becomes 2, the repeated call emits nothing, and the next change is seen as (2, 0).
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 2}, {2, 0}}));
  // The first handler still finds the button disabled; the second finds it enabled by the first
  // change, not by its own.
  EXPECT_EQ(boundInHandler, std::vector<bool>({false, true})) << "bindings follow after the handler";
  EXPECT_EQ(popup.PrevListIndex, 0);
  EXPECT_TRUE(popup.Changed);
  EXPECT_TRUE(bound.isEnabled()) << "the first item enables too";

  // Clearing the selection counts as a change and disables what is bound; any index from 0 up
  // enables it.
  popup.SetListIndex(-1);
  EXPECT_FALSE(bound.isEnabled());
  EXPECT_EQ(seen.size(), 3u);

  host.ShowAndFocus(&popup);
  // A choice made by key goes through the same steps as SetListIndex: one more Change, then the
  // bindings.
  QTest::keyClick(&popup, Qt::Key_Down);  // the user picks the next item
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_TRUE(bound.isEnabled());
}

// A closed menu too narrow for its item shortens the name with "…" and keeps its figures whole.
TEST(MyPopupMenu, TheClosedMenuShortensTheNameAndKeepsTheAmount) {
  Host host;
  MyPopupMenu menu(host.get());
  menu.setGeometry(0, 0, 330, 20);
  menu.AddRow("Setup fee\t:\t75");
  menu.AddRow("Annual maintenance contract (premium support & on-call 24/7)\t:\t1,234,567.89");
  menu.AddRow("HX-TI-XL-000123\tIndustrial heat-exchanger assembly, stainless & titanium, XL\t9,999,999.99");
  host.ShowAndFocus(&menu);
  const QFontMetrics fm(menu.font());
  // Tabs divide the parts of an item; in the closed menu each becomes a single space.
  EXPECT_EQ(menu.ClosedText(0), "Setup fee : 75");
  for (int item : {1, 2}) {
    const QString closed = menu.ClosedText(item);
    EXPECT_LE(fm.horizontalAdvance(closed), menu.FieldWidth()) << closed.toStdString();
    EXPECT_TRUE(closed.contains(u'…')) << closed.toStdString();
  }
  EXPECT_TRUE(menu.ClosedText(1).endsWith(" : 1,234,567.89"));
  // With three parts, the code in front and the amount at the end both stay, so the shortening
  // falls in the name between them.
  EXPECT_TRUE(menu.ClosedText(2).startsWith("HX-TI-XL-000123 Industrial"));
  EXPECT_TRUE(menu.ClosedText(2).endsWith(" 9,999,999.99"));
}

TEST(IDHolderPopup, IdentifiersStayWithTheirItems) {
  Host host;
  IDHolderPopup popup(host.get());
  int changes = 0;
  QObject::connect(&popup, &MyPopupMenu::Change, [&] { ++changes; });
  popup.Add("None", 0);
  popup.Add("Alpha", 12);
  popup.Add("Beta", 15);
  popup.Add("Beta again", 15);
  EXPECT_EQ(changes, 0) << "filling does not select";
  EXPECT_EQ(popup.ListIndex(), -1);
  EXPECT_EQ(popup.GetID(2), 15);
  EXPECT_EQ(popup.GetID(3), 15) << "the same identifier may stand twice";
  // Alpha leaves, so Beta moves from index 2 to 1 and must bring its 15 along. An index past the
  // end, such as 7, answers -1.
  popup.Remove(1);
  EXPECT_EQ(popup.GetID(1), 15);
  EXPECT_EQ(popup.GetID(7), -1);

  popup.SetListIndex(2);
  changes = 0;
  // The selection moves from index 2 to 1 with its item. That is no Change, because the same item
  // is still chosen; removing that item afterwards is one.
  popup.Remove(0);
  EXPECT_EQ(popup.ListIndex(), 1) << "the selected item keeps its selection";
  EXPECT_EQ(changes, 0);
  popup.Remove(1);
  EXPECT_EQ(popup.ListIndex(), -1) << "removing the selected item leaves none";
  EXPECT_EQ(changes, 1);

  popup.DeleteAllRows();
  popup.Add("Fresh", 3);
  // After a clearing the identifiers start again at index 0; one left over from before would shift
  // the new item's.
  EXPECT_EQ(popup.ListIndex(), -1);
  EXPECT_EQ(popup.GetID(0), 3);
}

TEST(FontPopup, ListsSystemAndTheInstalledFamilies) {
  // The fonts differ from machine to machine, so the expected count and names are taken from the
  // system, with one more for the System item.
  const QStringList families = QFontDatabase::families();
  ASSERT_FALSE(families.isEmpty()) << "the test needs one installed font";
  Host host;
  FontPopup popup(host.get());
  int opens = 0, changes = 0;
  QStringList fontsInHandler;
  QObject::connect(&popup, &FontPopup::Open, [&] { ++opens; });
  QObject::connect(&popup, &FontPopup::Change, [&] {
    ++changes;
    fontsInHandler << popup.CurrentFont;
  });
  host.ShowAndFocus();
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(popup.ListCount(), families.size() + 1);
  EXPECT_EQ(popup.List(0), "System");
  EXPECT_EQ(popup.CurrentFont, "System");
  EXPECT_EQ(changes, 1) << "opening selects System once";

  const QString family = families.last();
  // Names are matched without regard to case, and CurrentFont takes the spelling of the list, not
  // that of the caller.
  popup.Load(family.toUpper());
  EXPECT_EQ(popup.CurrentFont, family) << "spelled as the font list spells it";
  EXPECT_EQ(fontsInHandler.last(), family) << "set before the window hears of the change";
  EXPECT_EQ(changes, 2);
  // An unknown name falls back to System, which is the third change. The empty name after it also
  // means System and adds none.
  popup.Load("No Such Font Family");
  EXPECT_EQ(popup.CurrentFont, "System");
  EXPECT_EQ(popup.ListIndex(), 0);
  popup.Load(QString());
  EXPECT_EQ(changes, 3) << "System again is no change";
  EXPECT_EQ(popup.ListCount(), families.size() + 1);
}

}  // namespace
