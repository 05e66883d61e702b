/*
 * Collects every distinct value of a tag field through addTextItem, and updateEditOnly then
 * rebuilds the box from that set, so values must be added before it is called. Fewer than two
 * values give a plain editable line with no arrow and no popup. Two or more give a list headed by
 * a "Multivalued" item carrying a marker in its data.
 */
#include "app/QEditComboBox.h"

#include "foundation/paths/QRNProjectPath.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace {
const QString kMultivalued = QStringLiteral("Multivalued");
}

QEditComboBox::QEditComboBox(QWidget* parent)
    : QRNSDComboBox(parent)
{
}

void QEditComboBox::setEditOnly(bool editOnly)
{
    m_editOnly = editOnly;
    setButtonImage(editOnly ? QString() : QRNProjectPath::getResourcePath(QStringLiteral("/image/common/btn_arrow.png")),
                   true);
}

void QEditComboBox::updateEditOnly()
{
    // Blocks the box's signals, so clearing and refilling it does not report index or text changes
    // to listeners.
    const QSignalBlocker blocker(this);
    clear();
    if (lineEdit())
        lineEdit()->clear();
    setEditOnly(m_values.size() < 2);
    if (lineEdit())
        lineEdit()->clearFocus();
    if (m_values.size() < 2) {
        if (lineEdit()) {
            lineEdit()->setText(m_values.isEmpty() ? QString() : *m_values.begin());
            lineEdit()->setTextMargins(8, 0, 8, 0);
        }
    } else {
        addItem(tr("Multivalued"), kMultivalued);
        // Empty values are left out of the list but still count toward the two; for example {"",
        // "Rock"} gives "Multivalued" followed only by "Rock".
        for (const QString& value : qAsConst(m_values))
            if (!value.isEmpty())
                addItem(value);
        setCurrentIndex(0);
        if (lineEdit())
            lineEdit()->setTextMargins(8, 0, 20, 0);
    }
    if (lineEdit()) {
        lineEdit()->deselect();
        lineEdit()->setCursorPosition(0);
    }
}

bool QEditComboBox::isUseMutiValue()
{
    if (m_editOnly)
        return false;
    // Both checks are needed: the marker data alone stays set when the user types over the item's
    // text, and then currentText no longer matches the item's text.
    return currentData().toString() == kMultivalued && currentText() == itemText(currentIndex());
}

void QEditComboBox::addTextItem(const QString& text)
{
    m_values.insert(text);
}

void QEditComboBox::showPopup()
{
    if (!m_editOnly)
        QRNSDComboBox::showPopup();
}
