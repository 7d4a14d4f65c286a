/*
 * Builds the credits window and completes its version line from the open business's database. The
 * constructor works in one pass: the designed widgets are created, their texts are filled in, and
 * a query supplies the version. A static initialiser registers an opener under a name, so other
 * code can show the window without knowing its type.
 */
#include "windows/welcome/About.h"

#include "ui_About.h"

#include "db/Connection.h"
#include "platform/FileLauncher.h"
#include "frame/App.h"
#include "frame/WindowFactory.h"
#include "windows/welcome/Placement.h"

#include <QMouseEvent>

const QString About::WebAddress = QStringLiteral("https://www.orlamsoftware.example");

About::About() : MyWindow(true, 2), ui(std::make_unique<Ui::About>()) {
  setWindowTitle(QStringLiteral("About"));
  setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
  setWindowFlag(Qt::WindowCloseButtonHint, true);
  ui->setupUi(Content());
  ui->lblInfo0->setText(WebAddress + QStringLiteral("\n") + App::SupportAddress);
  ui->lblInfo1->setText(QStringLiteral("Special thanks to:\n"
                                      "    Quillon Labs, for the Quillon development tool and its language\n"
                                      "    Marten Ostby, for the barcode drawing code\n"
                                      "    Pellworth Press, for the PDF writing code\n"
                                      "    Ilse Varnow, for the icons (www.varnowicons.example)"));
  AdoptDesign();
  lblVersion_Open();
  connect(ui->Canvas1, &LogoCanvas::MouseDown, this, &About::Canvas1_MouseDown);
  WelcomePlacement::CentreOnFrontScreen(this);
}

// Defined here because the header only forward-declares Ui::About, and unique_ptr cannot delete an
// incomplete type.
About::~About() = default;

// Index 0 gives the first label; any other value, even one out of range, gives the second.
QLabel* About::lblInfo(int index) const { return index == 0 ? ui->lblInfo0 : ui->lblInfo1; }
QLabel* About::lblVersion() const { return ui->lblVersion; }
QWidget* About::Canvas1() const { return ui->Canvas1; }

namespace {
[[maybe_unused]] const bool registered = [] {
  WindowFactory::Register(QStringLiteral("AppleAbout"), [] { WindowFactory::Open<About>(); });
  return true;
}();
}  // namespace

// The version the application recorded in the open business; without a business, a row or a
// value the line ends at "v". The database layer reports its own failures.
void About::lblVersion_Open() {
  Connection conn(QStringLiteral("About.lblVersion.Open"));
  if (!conn.Open()) return;
  const QString version =
      conn.QuerySingle(QStringLiteral("SELECT version FROM sys_config WHERE config_type = 'APP VERSION'")).StringValue();
  conn.Close();
  // The label's own text is the template: a version of "7.1" takes the place of the four question
  // marks, and an empty one just removes them. The marks are then gone, so a second run would
  // change nothing.
  ui->lblVersion->setText(ui->lblVersion->text().replace(QStringLiteral("????"), version));
}

void About::Canvas1_MouseDown() { platform::FileLauncher::Current().OpenURL(WebAddress); }

void About::mousePressEvent(QMouseEvent* event) {
  event->accept();
  close();
}
