// Rows of the format picker's panes, found by name and clicked as a user clicks them.
#pragma once

#include "formats/picker/QBaseFormatView.h"
#include "formats/picker/QFETableView.h"
#include "formats/records/QFEBaseChunk.h"

#include <QTableView>
#include <QtTest>

// The row of the pane's table that shows the named node; -1 when none does.
inline int rowOf(QBaseFormatView* pane, const QString& name)
{
    for (int row = 0; row < pane->tableViewRows(); ++row)
        if (pane->getChunkByTableView(row)->Name() == name)
            return row;
    return -1;
}

// Clicks a row's name cell as the user does.
inline bool clickRow(QBaseFormatView* pane, const QString& name)
{
    const int row = rowOf(pane, name);
    if (row < 0)
        return false;
    QTableView* table = pane->tableView();
    const QRect cell = table->visualRect(table->model()->index(row, 1));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    return true;
}
