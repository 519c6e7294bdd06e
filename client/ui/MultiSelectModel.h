// The check list of the multi-select dialog "多选", without its widgets: warehouses, customers,
// suppliers, user groups, VIP customers, goods or the distinct values of a goods attribute (SX1, SX2, SX3), read by
// kind, with "所有(0)" (all) first; the chosen IDs and names come back as comma lists.
//
// Each item keeps its ID and name apart from its caption name(ID), so a name holding "(" reads
// back whole and its ID stays right. Attribute values are texts: their list comes back quoted for
// SQL ("('钢','铁')"); "(0)" always means all.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace qz::client {

class MultiSelectModel {
public:
    MultiSelectModel();

    QString FKind;
    QString FIDs;  // set beforehand to pre-check; "(1,3)" after OK
    QString FNames;
    bool FConfirmed = false;
    QString caption = QStringLiteral("多选");

    // The statement and caption part ("仓库") of a kind (ignoring case); nullopt for another kind.
    static std::optional<std::pair<QString, QString>> choiceSql(const QString& kind);

    // The rows (ID, name) of a statement; the default runs it on the data module's Tmp.
    using Query = std::function<std::vector<std::pair<QString, QString>>(const QString& sql)>;
    static Query defaultQuery();
    // Fills the list by kind, pre-checking the IDs of FIDs; false for a kind it does not know.
    bool LoadChoices(const QString& kind, const Query& query = defaultQuery());

    int count() const { return int(items_.size()); }
    QString itemText(int i) const;  // name(ID)
    bool checked(int i) const { return items_.at(std::size_t(i)).checked; }
    // "所有(0)" and the other items exclude each other.
    void setChecked(int i, bool on);

    // OK: false (the window stays) when "所有(0)" is checked for user groups or nothing is
    // checked, after the message; else fills FIDs and FNames and sets FConfirmed.
    bool confirm();

    bool textKind() const;  // an attribute kind: IDs are texts

    // The IDs of a list as FIDs holds it: "(1,3)" or "('a','b''c')".
    static QStringList splitIds(const QString& ids);

private:
    struct Item {
        QString name, id;
        bool checked = false;
    };
    std::vector<Item> items_;
};

}  // namespace qz::client
