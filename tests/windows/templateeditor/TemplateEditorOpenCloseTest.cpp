// Opening (screen and file tests, hiding the caller) and closing (the question about unsaved
// edits, the caller shown again and asked to reload its templates).
#include "platform/EventLoop.h"
#include "tests/windows/templateeditor/TemplateEditorFixture.h"

#include "templates/Template.h"

#include <QApplication>
#include <QFile>
#include <QTest>

namespace {
// The tests compare these two texts whole with what the message double recorded, so a change to
// heading, blank line or wording in the editor has to be made here as well.
const QString kScreenMessage = QStringLiteral("Sorry\n\nA minimum screen resolution of 1024x768 is required to edit templates");
const QString kFileMessage = QStringLiteral("An error has occured\n\nNo template file was available to be edited.");
// One empty header, 576 wide like the pages it is put on here, so that the template loads without
// elements.
const QString kOneSection = QStringLiteral("<header left=\"0\" width=\"576\" height=\"72\"/>");
}  // namespace

// One screen has to pass both measures by itself, each side multiplied by the scale: 683x384 at
// 1.5 gives 1024.5x576, wide enough but too low. In the first pair of screens one is too low (700)
// and the other too narrow (800), and the two do not add up to a pass.
TEST_F(TemplateEditorTest, OpensOnlyWithOneScreenOfAtLeast1024By768) {
  const QString file = WriteTemplate(TemplateText("name=\"A\" width=\"576\" height=\"720\"", kOneSection));
  // Screens in layout units at a scale: the test counts the screen's own pixels.
  const struct {
    QList<QRect> screens;
    // Holds for all the screens of the case. The product is what counts, so 1280x720 passes at 1.5
    // (1920x1080) although 720 alone is below 768.
    qreal scale;
    bool opens;
  } cases[] = {
      {{QRect(0, 0, 1024, 768)}, 1, true},
      {{QRect(0, 0, 1023, 768)}, 1, false},
      {{QRect(0, 0, 1024, 767)}, 1, false},
      {{QRect(0, 0, 1280, 700), QRect(1280, 0, 800, 1024)}, 1, false},
      {{QRect(0, 0, 800, 600), QRect(800, 0, 1024, 768)}, 1, true},
      {{QRect(0, 0, 1280, 720)}, 1.5, true},   // 1920x1080 at 150 %
      {{QRect(0, 0, 1280, 720)}, 2, true},     // 2560x1440 at 200 %
      {{QRect(0, 0, 911, 512)}, 1.5, true},    // 1366x768 at 150 %: opens shrunk to the screen
      {{QRect(0, 0, 683, 384)}, 1.5, false},   // 1024x576 at 150 %
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screens.size() == 1
                     ? QStringLiteral("%1x%2 at %3").arg(c.screens[0].width()).arg(c.screens[0].height()).arg(c.scale).toStdString()
                     : std::string("two screens"));
    // Texts() is compared as a whole list below, so a message left from the case before would fail
    // this one.
    messages->shown.clear();
    // The screens have to be in place before Open, which tests them while opening.
    platform::ScreenService::Install(std::make_shared<platform::FixedScreenService>(c.screens, c.scale));
    TemplateEditorWindow* editor = Open(file);
    EXPECT_EQ(editor != nullptr, c.opens);
    EXPECT_EQ(Editors().size(), c.opens ? 1 : 0);
    EXPECT_EQ(caller->isVisible(), !c.opens);
    EXPECT_EQ(messages->Texts(), c.opens ? QStringList() : QStringList{kScreenMessage});
    // A refused case leaves a null pointer here, on which delete does nothing.
    delete editor;
    // A successful opening hid the caller. It has to be visible again, or the next refused case
    // would find it hidden and fail.
    caller->show();
  }
}

// An empty path, a path that does not exist and a folder are all answered with the same message,
// one for each attempt, and no editor is returned.
TEST_F(TemplateEditorTest, AMissingFileIsReportedAfterTheScreenTest) {
  EXPECT_EQ(Open(QString()), nullptr);
  EXPECT_EQ(Open(home.Path() + QStringLiteral("/none/template.xml")), nullptr);
  EXPECT_EQ(Open(home.Path()), nullptr);  // a folder is no template file
  EXPECT_EQ(messages->Texts(), (QStringList{kFileMessage, kFileMessage, kFileMessage}));

  messages->shown.clear();
  // 800 is less than 1024, so now both the screen and the file are wrong. That only the screen
  // message appears shows that the screen is tested first and ends the opening.
  InstallScreens({QRect(0, 0, 800, 800)});
  EXPECT_EQ(Open(home.Path() + QStringLiteral("/none/template.xml")), nullptr);
  EXPECT_EQ(messages->Texts(), QStringList{kScreenMessage});
  EXPECT_TRUE(Editors().isEmpty());
  EXPECT_TRUE(caller->isVisible());
}

// Uses a caller that records each request to reload, so the test sees both that the request came
// and which template it named.
TEST_F(TemplateEditorTest, OpeningHidesTheCallerAndClosingUntouchedShowsItWithoutAQuestion) {
  FakeGenerationWindow generation;
  generation.show();
  TemplateEditorWindow* editor = Open(WriteTemplate(TemplateText("name=\"A\" width=\"576\" height=\"720\"", kOneSection)), &generation);
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->windowTitle(), QStringLiteral("Template Editor"));
  EXPECT_FALSE(generation.isVisible());
  EXPECT_FALSE(editor->HasUnsavedChanges());

  // Changed while the editor is open: the caller must be given the value stored at the time of
  // closing, here "com.last".
  SharedLibrary::Pref->UpdatePreference(QStringLiteral("gi last used invoice template"), QStringLiteral("com.last"));
  EXPECT_TRUE(editor->close());
  Settle();
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_TRUE(Editors().isEmpty());
  EXPECT_TRUE(generation.isVisible());
  // Comparing with a list of one also proves that the caller is asked to reload just once.
  EXPECT_EQ(generation.reloads, QStringList{QStringLiteral("com.last")});
}

// Goes through the answers one after the other with the same edit: Cancel, Cancel during a quit, a
// stop signal without a question, and at last OK on a new editor.
TEST_F(TemplateEditorTest, ClosingWithEditsAsksAndCancelKeepsTheEdits) {
  TemplateEditorWindow* editor = Open(WriteTemplate(TemplateText("name=\"A\" width=\"576\" height=\"720\"", kOneSection)));
  ASSERT_TRUE(editor);
  editor->txtTemplateName()->setFocus();
  // The name was "A", so the typed letter makes it "AB", which is looked for again after Cancel.
  QTest::keyClicks(editor->txtTemplateName(), QStringLiteral("B"));
  ASSERT_TRUE(editor->HasUnsavedChanges());

  // The answers are laid out before the question comes up; false stands for Cancel and true for
  // OK.
  messages->answers = {false};
  editor->btnCancel_Action();
  Settle();
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_TRUE(messages->shown[0].question);
  EXPECT_EQ(messages->shown[0].text, QStringLiteral("Are you sure you want to close without saving changes?"));
  EXPECT_EQ(messages->shown[0].actionCaption, QStringLiteral("OK"));
  EXPECT_EQ(messages->shown[0].cancelCaption, QStringLiteral("Cancel"));
  ASSERT_EQ(Editors().size(), 1);
  // Read from the template and not from the field, so the edit is known to have survived in the
  // data that would be saved.
  EXPECT_EQ(TheTemplate(editor).attName, QStringLiteral("AB"));
  EXPECT_TRUE(editor->HasUnsavedChanges());
  EXPECT_FALSE(caller->isVisible());

  // While the application quits the question says so; Cancel stops the quit here.
  MyWindow::SetApplicationQuitting(true);
  messages->answers = {false};
  // close() returns false when the question is cancelled, which is how a quit learns that a window
  // refused.
  EXPECT_FALSE(editor->close());
  EXPECT_EQ(messages->shown.back().text, QStringLiteral("Are you sure you want to quit without saving changes?"));
  // A quit signal has nobody to answer: the editor closes as the other windows do, unasked.
  const size_t asked = messages->shown.size();
  // The quitting flag is still set here, so it is the stop request alone that takes the question
  // away.
  platform::RequestStop();
  // The result is kept so that the stop request and the quitting flag, both shared by the whole
  // program, are reset before anything is checked.
  const bool closedBySignal = editor->close();
  platform::ClearStopRequest();
  MyWindow::SetApplicationQuitting(false);
  EXPECT_TRUE(closedBySignal);
  EXPECT_EQ(messages->shown.size(), asked) << "no question while the program is asked to end";
  Settle();
  EXPECT_TRUE(Editors().isEmpty());
  EXPECT_TRUE(caller->isVisible());
  // The signal closed the first editor, so the OK answer needs a new one with an edit of its own.
  editor = Open(WriteTemplate(TemplateText("name=\"A\" width=\"576\" height=\"720\"", kOneSection)));
  ASSERT_TRUE(editor);
  editor->txtTemplateName()->setFocus();
  QTest::keyClicks(editor->txtTemplateName(), QStringLiteral("B"));

  messages->answers = {true};
  EXPECT_TRUE(editor->close());
  Settle();
  EXPECT_TRUE(Editors().isEmpty());
  EXPECT_TRUE(caller->isVisible());
}

// The key goes to the canvas, which holds the focus after a selection, and must still lead to the
// window's closing question.
TEST_F(TemplateEditorTest, EscapeOnTheCanvasAsksAfterASelection) {
  const QString field = QStringLiteral(
      "<field top=\"0\" left=\"0\" width=\"100\" height=\"20\" color=\"0,0,0\" font=\"Helvetica\" fontsize=\"12\" "
      "bold=\"N\" italic=\"N\" underline=\"N\" oneline=\"N\" align=\"left\" value=\"x\"/>");
  TemplateEditorWindow* editor =
      Open(WriteTemplate(TemplateText("width=\"576\" height=\"720\"", "<header left=\"0\" width=\"576\" height=\"72\">" + field + "</header>")));
  ASSERT_TRUE(editor);
  editor->ExamplesTabPanel()->setCurrentIndex(1);
  VectorCanvas* canvas = editor->CustomShapesCanvas();
  canvas->SetSelection(canvas->Shape(0));
  // Selecting the shape is enough to count as a change here; without a change, Escape would close
  // the window with no question to test.
  ASSERT_TRUE(editor->HasUnsavedChanges());
  EXPECT_EQ(editor->focusWidget(), canvas);  // a selection gives the canvas the focus

  messages->answers = {false};
  QTest::keyClick(canvas, Qt::Key_Escape);
  Settle();
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].text, QStringLiteral("Are you sure you want to close without saving changes?"));
  EXPECT_EQ(Editors().size(), 1);
}

// A file that cannot be parsed ends the opening after two notices, and the caller is shown and
// asked to reload as after a normal closing.
TEST_F(TemplateEditorTest, AFileThatIsNotATemplateClosesTheEditorAndLeavesTheFile) {
  FakeGenerationWindow generation;
  generation.show();
  const QString file = WriteTemplate(QStringLiteral("this is <not xml"));
  QFile before(file);
  ASSERT_TRUE(before.open(QIODevice::ReadOnly));
  // Taken before the editor sees the file, to prove at the end that a failed load writes nothing
  // back.
  const QByteArray bytes = before.readAll();

  EXPECT_EQ(Open(file, &generation), nullptr);
  EXPECT_EQ(messages->Texts(), (QStringList{QStringLiteral("Could not load the template file, it seems to be invalid."),
                                            QStringLiteral("Could not load the template.\n\nThis template does not appear to be a valid template format")}));
  // Both are plain notices. A question would mean that the half-loaded template was taken for one
  // with unsaved edits.
  for (const auto& shown : messages->shown) EXPECT_FALSE(shown.question);
  EXPECT_TRUE(Editors().isEmpty());
  EXPECT_TRUE(generation.isVisible());
  EXPECT_EQ(generation.reloads.size(), 1);
  QFile after(file);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), bytes);
}

// The caller belongs to the test and can be destroyed while the editor is open, so the editor must
// notice this and not show or reload a window that no longer exists.
TEST_F(TemplateEditorTest, AGoneCallerIsSkippedOnClosing) {
  auto* other = new MyWindow;
  other->show();
  TemplateEditorWindow* editor = Open(WriteTemplate(TemplateText("width=\"576\" height=\"720\"", kOneSection)), other);
  ASSERT_TRUE(editor);
  delete other;
  EXPECT_TRUE(editor->close());
  Settle();
  EXPECT_TRUE(Editors().isEmpty());
}
