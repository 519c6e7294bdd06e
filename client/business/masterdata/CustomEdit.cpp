/*
 * Lays out the customer editor's basic page as a two-column grid on top of the party editor for
 * kCustomers. Code, short name, full name and region come from the base's controls and helpers.
 * The remaining fields are created through AddField with their field names and a per-field number.
 * The not-in-use checkbox sits at the bottom right.
 */
#include "client/business/masterdata/CustomEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>

namespace qz::client {

TfrmCustomEdit::TfrmCustomEdit(QWidget* parent) : TfrmPartyEdit(kCustomers, parent) {
    setObjectName(QStringLiteral("frmCustomEdit"));
    setWindowTitle(QStringLiteral("客户"));
    QGridLayout* g = PageGrid(TabSheet_JBXX);
    AddControl(g, 0, 0, QStringLiteral("编号"), RzDBEdit_BH);
    AddControl(g, 0, 1, QStringLiteral("简称"), RzDBEdit_Name);
    // QC, DZ and BZ pass an extra 2, and nothing else is placed in column 1 of their rows.
    AddControl(g, 1, 0, QStringLiteral("全称"), RzDBEdit_QC, 2);
    AddRegion(g, 2, 0, QStringLiteral("所属地区"));
    RzDBEdit_LXR = AddField(g, 2, 1, QStringLiteral("联系人"), "RzDBEdit_LXR", QStringLiteral("LXR"), 16);
    RzDBEdit_DH = AddField(g, 3, 0, QStringLiteral("电话"), "RzDBEdit_DH", QStringLiteral("DH"), 20);
    RzDBEdit_CZ = AddField(g, 3, 1, QStringLiteral("传真"), "RzDBEdit_CZ", QStringLiteral("CZ"), 20);
    RzDBEdit_DZ = AddField(g, 4, 0, QStringLiteral("地址"), "RzDBEdit_DZ", QStringLiteral("DZ"), 40, 2);
    RzDBEdit_YB = AddField(g, 5, 0, QStringLiteral("邮编"), "RzDBEdit_YB", QStringLiteral("YB"), 6);
    RzDBEdit_WZ = AddField(g, 5, 1, QStringLiteral("网址"), "RzDBEdit_WZ", QStringLiteral("WZ"), 40);
    RzDBEdit_DY = AddField(g, 6, 0, QStringLiteral("电子邮箱"), "RzDBEdit_DY", QStringLiteral("DY"), 40);
    // The two amount fields, XYED and QCJE, pass 0 where the text fields pass a positive number.
    RzDBEdit_XYED = AddField(g, 6, 1, QStringLiteral("信用额度"), "RzDBEdit_XYED", QStringLiteral("XYED"), 0);
    RzDBEdit_KHYH = AddField(g, 7, 0, QStringLiteral("开户银行"), "RzDBEdit_KHYH", QStringLiteral("KHYH"), 30);
    RzDBEdit_YHZH = AddField(g, 7, 1, QStringLiteral("银行帐号"), "RzDBEdit_YHZH", QStringLiteral("YHZH"), 20);
    RzDBEdit_NSH = AddField(g, 8, 0, QStringLiteral("纳税号"), "RzDBEdit_NSH", QStringLiteral("NSH"), 20);
    RzDBEdit_QCJE = AddField(g, 8, 1, QStringLiteral("期初应收款"), "RzDBEdit_QCJE", QStringLiteral("QCJE"), 0);
    RzDBEdit_BZ = AddField(g, 9, 0, QStringLiteral("备注"), "RzDBEdit_BZ", QStringLiteral("BZ"), 255, 2);
    g->addWidget(RzDBCheckBox_ZT, 10, 1);
    // Row 11 takes up the spare height, so the rows above stay packed at the top.
    g->setRowStretch(11, 1);
    for (QLineEdit* e : {RzDBEdit_XYED, RzDBEdit_QCJE}) e->setAlignment(Qt::AlignRight);
    resize(620, 420);
}

}  // namespace qz::client
