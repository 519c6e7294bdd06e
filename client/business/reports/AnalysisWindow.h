// What the analysis windows share: a caption change that keeps the window's tab in step, and
// controls placed on the parameter panel of a grid report.
#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QWidget;

namespace qz::client {

class TFrmRptModal;

// Replaces the window's caption; its tab on the main window follows.
void ChangeWindowCaption(QWidget& window, const QString& caption);

// A drop-down list (not a filter) on the report's panel: ComboBox1 "分析内容：".
QComboBox* AddChoiceCombo(TFrmRptModal& report, const QString& name, const QString& caption);

// Fills a choice combo with items and selects the first, without running its handlers.
void SetChoices(QComboBox& combo, const QStringList& items);

}  // namespace qz::client
