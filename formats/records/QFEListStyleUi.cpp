/*
 * Sets the default look of a list pane: white backgrounds, a light grey hover, dark grey text, a
 * coloured selected text, pale separator lines, 8-pixel dialog margins and a 13-point list font;
 * fields not set here keep their header defaults.
 */
#include "formats/records/QFEListStyleUi.h"

QFEListStyleUi::QFEListStyleUi()
    : listBgColor(255, 255, 255),
      tableBgColor(255, 255, 255),
      hoverBgColor(247, 247, 247),
      hoverTextColor(40, 40, 40),
      selectedBgColor(255, 255, 255),
      selectedTextColor(103, 107, 255),
      evenRowBgColor(255, 255, 255),
      oddRowBgColor(255, 255, 255),
      oddRowTextColor(40, 40, 40),
      evenRowTextColor(40, 40, 40),
      selectBottomLineColor(0, 242, 255),
      lineColor(240, 242, 245),
      splitLineColor(240, 242, 245),
      dlgMargins(8, 8, 8, 8),
      listMargins(3, 1, 3, 1),
      itemMargins(0, 0, 0, 0),
      roundedColor(Qt::transparent)
{
    listFont.setFamily(QStringLiteral("helvetica neue"));
    listFont.setPointSize(13);
}
