// A window holding one of every control, as a reviewer sees them together. With
// TABRIX_SCREENSHOT set, the picture is saved there.
#include "controls/ColorBox.h"
#include "controls/DateEditField.h"
#include "controls/FileLink.h"
#include "controls/FontPopup.h"
#include "controls/IDHolderListBox.h"
#include "controls/IDHolderPopup.h"
#include "controls/MyCheckbox.h"
#include "controls/MyEditFieldMultiline.h"
#include "controls/ToolbarIcon.h"

#include "app/Pictures.h"
#include "tests/controls/ControlsFixture.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

TEST(ControlsWindow, EveryControlPaints) {
  controlstest::Host host;
  QWidget* w = host.get();
  w->resize(620, 420);
  // The selector matches the object name set on the next line, so the grey goes to the host alone
  // and not to the controls inside it.
  w->setStyleSheet("QWidget#host { background: #ececec }");
  w->setObjectName("host");

  auto* list = new IDHolderListBox(w);
  list->setGeometry(20, 70, 360, 150);
  list->SetColumnCount(3);
  list->SetDefaultRowHeight(18);
  list->UseCustomBackground = true;
  list->BackgroundColor2 = QColor(0xF0, 0xF5, 0xFA);
  const QStringList names = {"Adams & Co", "Baker Ltd", "Brown Studio", "Carter", "Davis Design", "Evans"};
  for (int i = 0; i < names.size(); ++i) {
    // LastIndex is read right after Add to reach the new row. For i = 2 that row is "Brown Studio"
    // with identifier 102, amount 361.50 and date 2024-03-12; the date pattern has room for one
    // digit of i, enough for six names.
    list->Add(names[i], 100 + i);
    list->SetCell(list->LastIndex(), 1, QString::number(120.5 * (i + 1), 'f', 2));
    list->SetCell(list->LastIndex(), 2, QString("2024-0%1-1%2").arg(i + 1).arg(i));
  }
  list->SetHeading(1, "Amount");
  list->SetHeading(2, "Date");

  const std::vector<std::pair<QString, const QImage*>> tools = {
      {"Invoice", Pictures::tool_invoice()}, {"Receive", Pictures::tool_receive()}, {"Report", Pictures::tool_report()}};
  for (int i = 0; i < int(tools.size()); ++i) {
    auto* icon = new ToolbarIcon(w);
    icon->setGeometry(20 + 50 * i, 8, 40, 52);
    icon->ToolbarText = tools[i].first;
    icon->TextSize = 10;
    icon->TextColor = QColor(127, 127, 127);
    // A picture that is null leaves the icon with its text, and the test goes on.
    if (tools[i].second) icon->ToolbarImage = *tools[i].second;
  }

  auto* popup = new IDHolderPopup(w);
  popup->setGeometry(400, 70, 200, 24);
  popup->Add("Standard rate", 1);
  popup->Add("Weekend rate", 2);
  popup->SetListIndex(0);
  auto* fonts = new FontPopup(w);
  fonts->setGeometry(400, 100, 200, 24);
  auto* name = new MyEditField(w);
  name->setGeometry(400, 130, 200, 22);
  name->setText("Consulting");
  auto* date = new DateEditField(w);
  date->setGeometry(400, 160, 120, 22);
  date->setText("06/01/2024");
  auto* check = new MyCheckbox("Make recurring entry", w);
  check->setGeometry(400, 190, 200, 20);
  check->SetValue(true);
  auto* colour = new ColorBox(w);
  colour->setGeometry(400, 220, 50, 22);
  colour->SetColor(QColor(0, 90, 160));
  auto* notes = new MyEditFieldMultiline(w);
  notes->setGeometry(20, 235, 360, 80);
  notes->SetText("Notes on two lines\nof a multi-line field");
  auto* link = new FileLink(w);
  link->setGeometry(20, 330, 250, 35);
  link->SetLink("Contract.pdf", "/tmp/Contract.pdf");
  auto* caption = new QLabel("Every control of the forms", w);
  caption->setGeometry(400, 330, 200, 20);

  // The list takes the focus before its third row is selected, so the picture shows the selection
  // in a focused list.
  host.ShowAndFocus(list);
  list->SetListIndex(2);
  const QImage shot = w->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  // The middle of the colour box, clear of its border: 400 + 50 / 2 across and 220 + 22 / 2 down.
  // Window coordinates serve as picture coordinates only at a device pixel ratio of 1.
  EXPECT_EQ(shot.pixelColor(425, 231), QColor(0, 90, 160)) << "the colour box";
  // The geometry above asked for a height of 35, so 36 shows that the link settles its own height.
  EXPECT_EQ(link->height(), 36);
  // The variable holds the whole file name, and its suffix decides the picture format. Without it
  // the checks above still run.
  if (const QByteArray path = qgetenv("TABRIX_SCREENSHOT"); !path.isEmpty()) {
    EXPECT_TRUE(shot.save(QString::fromLocal8Bit(path)));
  }
}

}  // namespace
