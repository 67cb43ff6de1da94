/*
 * Sets up the offline service editor: the base editor takes the local table FUWU, opened through
 * GetData::GetFUWU, four labelled lines for number, name, price and offer, and the mapping of each
 * column to a box. The lines and columns agree by box number: box 0 shows XIMU_NO, box 1 XIMU, box
 * 2 JIGEX and box 3 ZHKO. The constructor body only names the window and limits 保存 to a modified
 * window.
 */
#include "catalogue/FrmFUWU.h"

// JIGEX, ZHKO and JISH are saved as typed and SHXI is marked as not saved. The uploaded list names
// only the four short columns, so neither the introduction nor the attribute values are among
// them.
FrmFUWU::FrmFUWU(QWidget* parent)
    : OfflineCatalogueEditor({.caption = QStringLiteral("服务登记(本地)"),
                              .table = QStringLiteral("FUWU"),
                              .serverTable = QStringLiteral("FUWU"),
                              .newItemText = QStringLiteral("新添服务"),
                              .itemWord = QStringLiteral("服务"),
                              .open = &GetData::GetFUWU,
                              .printable = false,
                              .lines = {{0, QStringLiteral("Label1"), QStringLiteral("编    号")},
                                        {1, QStringLiteral("Label2"), QStringLiteral("名    称")},
                                        {2, QStringLiteral("Label3"), QStringLiteral("价    格")},
                                        {3, QStringLiteral("Label4"), QStringLiteral("优    惠")}},
                              .introHeightTwips = 4275,
                              .columns = {{QStringLiteral("XIMU_NO"), 0},
                                          {QStringLiteral("XIMU"), 1},
                                          {QStringLiteral("JIGEX"), 2, Column::Saved::AsTyped},
                                          {QStringLiteral("ZHKO"), 3, Column::Saved::AsTyped},
                                          {QStringLiteral("JISH"), IntroBox, Column::Saved::AsTyped},
                                          {QStringLiteral("SHXI"), ValuesBox, Column::Saved::Not}},
                              .uploaded = {{QStringLiteral("XIMU_NO"), 0},
                                           {QStringLiteral("XIMU"), 1},
                                           {QStringLiteral("JIGEX"), 2},
                                           {QStringLiteral("ZHKO"), 3}}},
                             parent) {
    setObjectName(QStringLiteral("FrmFUWU"));
    setSaveOnlyWhenModified(true);
}
