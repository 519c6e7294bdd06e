/*
 * Lays out the supplier editor on TfrmPartyEdit with kSuppliers across two grid pages. The BH,
 * name and QC edits and the ZT check box come from the base and are only placed here. The other
 * edits are made by AddField, each with its label, object name, field name and maximum length. A
 * second tab, added to RzPageClient, holds KHYH, YHZH, NSH and BZ.
 */
#include "client/business/masterdata/VendCustEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QTabWidget>

namespace qz::client {

TfrmVendCustEdit::TfrmVendCustEdit(QWidget* parent) : TfrmPartyEdit(kSuppliers, parent) {
    setObjectName(QStringLiteral("frmVendCustEdit"));
    setWindowTitle(QStringLiteral("供应商"));
    QGridLayout* g = PageGrid(TabSheet_JBXX);
    AddControl(g, 0, 0, QStringLiteral("编号"), RzDBEdit_BH);
    AddControl(g, 0, 1, QStringLiteral("简称"), RzDBEdit_Name);
    // The last argument makes the full name span two columns; the address on row 4 does the same.
    AddControl(g, 1, 0, QStringLiteral("全称"), RzDBEdit_QC, 2);
    RzDBEdit_LXR = AddField(g, 2, 0, QStringLiteral("联系人"), "RzDBEdit_LXR", QStringLiteral("LXR"), 16);
    RzDBEdit_DH = AddField(g, 2, 1, QStringLiteral("电话"), "RzDBEdit_DH", QStringLiteral("DH"), 20);
    RzDBEdit_CZ = AddField(g, 3, 0, QStringLiteral("传真"), "RzDBEdit_CZ", QStringLiteral("CZ"), 20);
    RzDBEdit_YB = AddField(g, 3, 1, QStringLiteral("邮编"), "RzDBEdit_YB", QStringLiteral("YB"), 6);
    RzDBEdit_DZ = AddField(g, 4, 0, QStringLiteral("地址"), "RzDBEdit_DZ", QStringLiteral("DZ"), 40, 2);
    RzDBEdit_WZ = AddField(g, 5, 0, QStringLiteral("网址"), "RzDBEdit_WZ", QStringLiteral("WZ"), 40);
    RzDBEdit_DY = AddField(g, 5, 1, QStringLiteral("电子邮箱"), "RzDBEdit_DY", QStringLiteral("DY"), 40);
    // The region control is placed at row 6, column 0 by AddRegion with only its label given here.
    AddRegion(g, 6, 0, QStringLiteral("所属地区"));
    DBEzjm = AddField(g, 6, 1, QStringLiteral("助 记 码"), "DBEzjm", QStringLiteral("ZJM"), 20);
    // QCJE gets a length of 0 and is right-aligned, like the other amount edits.
    RzDBEdit_QCJE = AddField(g, 7, 0, QStringLiteral("期初应付"), "RzDBEdit_QCJE", QStringLiteral("QCJE"), 0);
    RzDBEdit_QCJE->setAlignment(Qt::AlignRight);
    // The ZT check box goes in row 7, column 3, with no label.
    g->addWidget(RzDBCheckBox_ZT, 7, 3);
    // Stretching the empty row 8 keeps rows 0 to 7 packed at the top.
    g->setRowStretch(8, 1);

    TabSheet_YHXX = new QWidget(RzPageClient);
    TabSheet_YHXX->setObjectName(QStringLiteral("TabSheet_YHXX"));
    RzPageClient->addTab(TabSheet_YHXX, QStringLiteral("银行信息"));
    QGridLayout* b = PageGrid(TabSheet_YHXX);
    // Column 3 of the bank page gets no stretch.
    b->setColumnStretch(3, 0);
    RzDBEdit_KHYH = AddField(b, 0, 0, QStringLiteral("开户银行"), "RzDBEdit_KHYH", QStringLiteral("KHYH"), 30);
    RzDBEdit_YHZH = AddField(b, 1, 0, QStringLiteral("银行帐号"), "RzDBEdit_YHZH", QStringLiteral("YHZH"), 20);
    RzDBEdit_NSH = AddField(b, 2, 0, QStringLiteral("纳税号"), "RzDBEdit_NSH", QStringLiteral("NSH"), 20);
    RzDBEdit_BZ = AddField(b, 3, 0, QStringLiteral("备注"), "RzDBEdit_BZ", QStringLiteral("BZ"), 50);
    b->setRowStretch(4, 1);
    resize(600, 360);
}

}  // namespace qz::client
