// The product's own web address and contact texts at their three uses: 访问主页 opens the home
// page, the navigation page's 联系信息 shows the e-mail, address and service text and opens them,
// and the first start opens the home page once. The identity had none: 访问主页 said
// "该功能尚未提供", the contact page showed bare labels and the first start opened nothing.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTest>
#include <QUrl>

#include "ProgramFixture.h"
#include "client/shell/Login.h"
#include "client/shell/MDIClientUnit.h"

namespace qz::client::testing {
namespace {

// Takes the addresses the program hands to the desktop, in place of the browser and mail program.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    OpenedUrls() {
        for (const char* scheme : {"http", "https", "mailto"}) QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    ~OpenedUrls() override {
        for (const char* scheme : {"http", "https", "mailto"}) QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    QStringList urls;

public slots:
    void open(const QUrl& url) { urls << url.toString(); }
};

class ProductIdentity : public ProgramFixture {
protected:
    const TVersionInfo product;
    OpenedUrls opened;
};

TEST_F(ProductIdentity, VisitingTheHomePageOpensIt) {
    messages.shown.clear();
    EXPECT_EQ(main_->runCommand(QStringLiteral("URL_mnu")).status, RunStatus::Done);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
    EXPECT_EQ(opened.urls, QStringList{product.WebAddress});
}

TEST_F(ProductIdentity, TheContactPageShowsAndOpensTheTexts) {
    auto* page = main_->findChild<TfrmMDIClient*>();
    ASSERT_NE(page, nullptr);
    auto label = [page](const char* name) { return page->findChild<QLabel*>(QLatin1String(name)); };
    ASSERT_TRUE(label("lblEMail") && label("lblWeb") && label("lblMessenger"));
    EXPECT_EQ(label("lblEMail")->text(), QStringLiteral("电子邮件：") + product.EMail);
    EXPECT_EQ(label("lblWeb")->text(), QStringLiteral("网址：") + product.WebAddress);
    EXPECT_EQ(label("lblMessenger")->text(), QStringLiteral("在线咨询：") + product.ContactText);
    for (const char* name : {"lblWeb", "lblEMail"}) QTest::mouseClick(label(name), Qt::LeftButton);
    EXPECT_EQ(opened.urls, (QStringList{product.WebAddress, QStringLiteral("mailto:") + product.EMail}));
}

// The first start (no System folder beside the client yet) opens the home page, once.
TEST_F(ProductIdentity, TheFirstStartOpensTheHomePageOnce) {
    const std::filesystem::path fresh = root_ / "first-start";
    std::filesystem::create_directories(fresh);
    TNetCardInfo context(fresh);
    TLoginFlow flow(context, *data_, global_->Right);
    flow.PrepareShow();
    EXPECT_TRUE(std::filesystem::exists(fresh / "System"));
    flow.PrepareShow();
    EXPECT_EQ(opened.urls, QStringList{product.WebAddress});
}

}  // namespace
}  // namespace qz::client::testing

#include "ProductIdentityTest.moc"
