#pragma once

#include "widgets/controls/QRNSDComboBox.h"

#include <QSet>
#include <QString>

// A tag value box that knows every value its field has in the edited records: one value
// is shown for editing, several are offered as a list under "Multivalued".
class QEditComboBox : public QRNSDComboBox
{
    Q_OBJECT

public:
    explicit QEditComboBox(QWidget* parent = nullptr);

    void setEditOnly(bool editOnly);
    void updateEditOnly();
    // Whether the user left "Multivalued" chosen: the records keep their own values.
    bool isUseMutiValue();
    void addTextItem(const QString& text);

public slots:
    void showPopup() override;

private:
    bool m_editOnly = false;
    QSet<QString> m_values;
};
