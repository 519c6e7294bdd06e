// One field of a client dataset: its kind and display properties, and its value in the current
// record (the edit buffer while the dataset edits or inserts).
#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

#include "common/FieldKind.h"
#include "common/Value.h"

namespace qz::client {

class ClientDataSet;

enum class FieldClass { Data, Calculated, InternalCalc, Lookup };

class Field {
public:
    Field(ClientDataSet& dataSet, QString name, FieldKind kind, int size, FieldClass fieldClass);

    ClientDataSet& dataSet() const { return *dataSet_; }
    const QString& fieldName() const { return name_; }
    FieldKind kind() const { return kind_; }
    int size() const { return size_; }
    FieldClass fieldClass() const { return class_; }
    bool isCalculated() const { return class_ != FieldClass::Data && class_ != FieldClass::Lookup; }
    int index() const { return index_; }  // position among the dataset's fields

    // Display properties.
    QString displayLabel;  // empty: the field name
    int displayWidth = 0;  // characters; 0: from the size
    bool visible = true;
    bool readOnly = false;
    bool required = false;
    QString displayFormat;   // number or date format of the platform: "#,0.00", "yyyy-MM-dd"
    QString editFormat;      // the format while editing
    QString displayValues;   // booleans: "√;", "是;否"
    QString editMask;        // the platform's edit mask, "!0000-!90-90;1; "
    bool currency = false;
    int tag = 0;
    std::uint8_t providerFlags = 0;  // wire::ProviderFlag bits from the packet

    // Lookup fields: the value of `lookupResultField` in the row of `lookupDataSet` whose
    // `lookupKeyFields` equal this dataset's `keyFields` (names separated by ";").
    ClientDataSet* lookupDataSet = nullptr;
    QString lookupKeyFields, lookupResultField, keyFields;

    QString caption() const { return displayLabel.isEmpty() ? name_ : displayLabel; }
    // Added while the dataset was closed (kept across close and open); fields made from the
    // packet at open are destroyed at close.
    bool isPersistent() const { return persistent_; }

    // The value in the current record (null-safe accessors read null as 0, false or "").
    Value value() const;
    // Converts to the field's kind, runs onValidate (which sees the new value; throwing refuses
    // it), stores, runs onChange and recalculates. Raises when the dataset is not in edit or
    // insert state (calculated fields also take values inside onCalcFields), or when the field is
    // read-only.
    void setValue(const Value& v);
    void clear() { setValue(Value()); }
    bool isNull() const;
    QString asString() const;
    void setAsString(const QString& text);
    std::int64_t asInteger() const;
    void setAsInteger(std::int64_t v) { setValue(Value(v)); }
    double asFloat() const;
    void setAsFloat(double v) { setValue(Value(v)); }
    bool asBoolean() const;
    void setAsBoolean(bool v) { setValue(Value(v)); }
    QDateTime asDateTime() const;  // invalid when null
    void setAsDateTime(const QDateTime& v);

    // A typed text converted to this field's kind (empty text: null); nullopt when it does not
    // convert. setAsString and setText raise with conversionError() in that case.
    std::optional<Value> textToValue(const QString& text) const;
    QString conversionError(const QString& text) const;

    // The values of the change log of the current record: as read, as changed (unassigned when
    // unchanged), and on the server after a failed apply. Inside the reconcile handler they are
    // those of the failed row; curValue() is assigned only where the server's value differs from
    // the value the change started from (a conflict).
    std::optional<Value> oldValue() const;
    std::optional<Value> newValue() const;
    std::optional<Value> curValue() const;

    // Texts: through OnGetText when set, else by the display (or edit) format (DisplayText.h;
    // BLOBs read "(BLOB)"). Numbers without a
    // format: the platform's float text (currency fields "￥#,0.00" shown, "0.00" edited); dates
    // "yyyy-mm-dd", times "hh:nn:ss", date-times both (the time left out at midnight); booleans
    // by displayValues ("True;False" when empty).
    QString displayText() const;
    QString text() const;  // edit text
    void setText(const QString& text);  // through OnSetText when set, else setAsString

    // Events (copied with the dataset's event set, see DataSetEvents).
    std::function<void(Field& field, QString& text, bool displayText)> onGetText;
    std::function<void(Field& field, const QString& text)> onSetText;
    std::function<void(Field& field)> onChange;
    std::function<void(Field& field)> onValidate;  // throw to refuse the value

private:
    friend class ClientDataSet;
    QString format(const Value& v, bool display) const;

    ClientDataSet* dataSet_;
    QString name_;
    FieldKind kind_;
    int size_;
    FieldClass class_;
    int index_ = -1;
    int column_ = -1;  // stored column (data and internal calculated fields)
    int slot_ = -1;    // calculated value slot (calculated and lookup fields)
    bool persistent_ = false;
};

}  // namespace qz::client
