/*
 * Fills a list look record with the shared dark palette, sizes and margins, then tailors that
 * record for each pane of the format picker. For each pane, the current record is read back,
 * overwritten by InitFormatStyle, adjusted, and handed to the pane's setter, which applies it. The
 * category pane keeps its own font and gets an accent color for its selection. The file-type pane
 * gets a different base color and a tall top margin. The encoder, custom and recent panes take the
 * shared look with at most one margin changed.
 */
#include "formats/picker/InitFormatStyle.h"

#include "formats/picker/QBaseFormatView.h"
#include "formats/picker/QCategoryWgt.h"
#include "formats/picker/QMainFormatDlg.h"
#include "formats/records/QFEListStyleUi.h"

void InitFormatStyle(QFEListStyleUi& styleUi)
{
    // Every background slot except hover and selection uses this one base, so rows, table and
    // rounded frames blend together; the split line is the only visible separator, since the grid
    // line is transparent.
    const QColor base(39, 41, 50);
    const QColor white(255, 255, 255);
    styleUi.listBgColor = base;
    styleUi.tableBgColor = base;
    styleUi.hoverBgColor = QColor(72, 74, 86);
    styleUi.hoverTextColor = white;
    styleUi.selectedBgColor = QColor(58, 60, 70);
    styleUi.selectedTextColor = white;
    styleUi.evenRowBgColor = base;
    styleUi.oddRowBgColor = base;
    styleUi.oddRowTextColor = white;
    styleUi.evenRowTextColor = white;
    styleUi.selectBottomLineColor = base;
    styleUi.lineColor = QColor(Qt::transparent);
    styleUi.splitLineColor = QColor(67, 67, 67);
    styleUi.listFont.setPixelSize(12);
    styleUi.listMargins = QMargins(4, 4, 4, 6);
    styleUi.itemMargins = QMargins(2, 1, 2, 1);
    styleUi.roundedColor = base;
    styleUi.roundedRadius = 4;
    styleUi.itemHeight = 34;
    styleUi.iconColumnWidth = 30;
}

void InitFormatList(void* picker)
{
    // The argument is untyped so the function fits the style-function form; it is cast without a
    // check, so it must be a QMainFormatDlg or null.
    auto* dialog = static_cast<QMainFormatDlg*>(picker);
    if (!dialog)
        return;

    QCategoryWgt* category = dialog->categoryWgt();
    QFEListStyleUi ui = category->styleUi();
    // InitFormatStyle would set the font's pixel size to 12; saving and restoring the whole font
    // keeps the category pane's own font.
    const QFont font = ui.listFont;
    InitFormatStyle(ui);
    ui.listFont = font;
    ui.selectBottomLineColor = QColor(220, 49, 99);
    ui.hoverBgColor = QColor(72, 74, 86);
    ui.selectedTextColor = QColor(220, 49, 99);
    // The chained assignment gives all four background slots one value, so a selected category
    // stands out only by its text color and the bar under it.
    ui.evenRowBgColor = ui.oddRowBgColor = ui.listBgColor = ui.selectedBgColor = QColor(57, 59, 67);
    category->setStyleUi(ui);

    QBaseFormatView* types = dialog->fileTypeWgt();
    ui = types->styleUi();
    InitFormatStyle(ui);
    ui.evenRowBgColor = ui.tableBgColor = ui.oddRowBgColor = ui.listBgColor = ui.roundedColor = QColor(46, 49, 59);
    ui.hoverBgColor = QColor(72, 74, 86);
    // resetControlLocation places the table by these margins, so the table starts 38 pixels below
    // the pane's top edge.
    ui.listMargins = QMargins(4, 38, 4, 4);
    ui.itemMargins = QMargins(0, 0, 0, 0);
    ui.itemHeight = 32;
    types->setListStyleUi(ui);

    QBaseFormatView* encoders = dialog->subTypeWgt();
    ui = encoders->styleUi();
    InitFormatStyle(ui);
    // Only the left margin changes, from 4 to 5; top, right and bottom keep the shared 4, 4 and 6.
    ui.listMargins.setLeft(5);
    encoders->setListStyleUi(ui);

    for (QBaseFormatView* pane : {dialog->costomWgt(), dialog->recentWgt()}) {
        ui = pane->styleUi();
        InitFormatStyle(ui);
        pane->setListStyleUi(ui);
    }
}
