/*
 * Builds the about dialog as a fixed-size tool window: one gradient panel fills it and holds the
 * program picture, caption, slogan, link and footer labels at fixed pixel positions. The link
 * shows only the host of the maker's address but opens the full address. showEvent centres the
 * dialog over its parent each time it appears.
 */
#include "app/ui/about_box.h"

#include <QUrl>
#include <QVBoxLayout>

#include "app/ui/button_pictures.h"
#include "platform/qt/desktop_services.h"
#include "platform/qt/gradient_panel.h"
#include "platform/qt/shadow_label.h"

#ifndef VANTRELL_MAKER_ADDRESS
// A build can supply its own address by defining this macro before this point.
#define VANTRELL_MAKER_ADDRESS "https://www.tessaloom.example/"
#endif

QString MakerAddress() { return QStringLiteral(VANTRELL_MAKER_ADDRESS); }

namespace {
QFont Arial(int pixels, bool bold = false) {
  QFont font("Arial");
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

TShadowLabel* Label(const QString& name, const QString& text, QWidget* parent, QPoint at, const QFont& font) {
  auto* label = new TShadowLabel(name, text, parent);
  label->setFont(font);
  label->SetTextColor(Qt::black);
  label->move(at);
  label->adjustSize();
  return label;
}
}  // namespace

Tinfoform::Tinfoform(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("infoform");
  setWindowTitle("  Info");
  setFont(QFont("Arial", 8));
  setFixedSize(234, 152);

  pnTopBor = new TJqPanel(this);
  pnTopBor->setObjectName("pnTopBor");
  pnTopBor->SetGradient(QColor(195, 195, 195), QColor(161, 161, 161));
  auto* fill = new QVBoxLayout(this);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(pnTopBor);

  ibog = new QLabel(pnTopBor);
  ibog->setObjectName("ibog");
  ibog->setGeometry(34, 33, 32, 32);
  ibog->setPixmap(ProgramPicture(32));
  ibog->setAttribute(Qt::WA_TranslucentBackground);

  QFont caption("Arial", 8);
  caption.setBold(true);
  lbcmycap = Label("lbcmycap", "Vantrell v1.51", pnTopBor, {75, 30}, caption);
  lbslog = Label("lbslog", "Lumidrift", pnTopBor, {75, 44}, Arial(10));
  const QString address = MakerAddress();
  // QUrl gives an empty host for text that is not an absolute URL, and then the full text is shown
  // instead.
  QString shown = QUrl(address).host();
  if (shown.isEmpty()) shown = address;
  lblnk = new TLinkLabel("lblnk", shown, QColor(0, 0, 160), Qt::red, 200, pnTopBor);
  lblnk->setFont(QFont("Arial", 8));
  lblnk->setToolTip("More Free Tools");
  lblnk->move(75, 88);
  lblnk->adjustSize();
  // The lambda captures the address by value, so the click handler keeps its own copy after the
  // constructor's local is gone.
  connect(lblnk, &TLinkLabel::clicked, this, [address] { OpenUrlInBrowser(address); });
  JqAATLabel1 = Label("JqAATLabel1", "Freeware", pnTopBor, {18, 131}, Arial(10));
}

void Tinfoform::showEvent(QShowEvent* event) {
  if (QWidget* main = parentWidget()) {
    const QRect over = main->frameGeometry();
    // The dialog's frame centre is set on the parent's frame centre, title bars included; without
    // a parent the position is left as it is.
    move(over.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
  }
  QDialog::showEvent(event);
}
