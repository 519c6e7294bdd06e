// importtemplates: writes the workbook the Excel import's hint names (数据导入模板.xls) from the
// import's own field map, the ExportCompTable rows of the template account set: one sheet per
// import (货品资料, 员工资料), its first row the column titles the import looks for, in order.
//
//   importtemplates TEMPLATE.mdb OUTPUT.xls
#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <exception>
#include <iostream>
#include <map>

#include "client/ui/XlsWriter.h"
#include "server/db/Database.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: importtemplates TEMPLATE.mdb OUTPUT.xls\n";
        return 2;
    }
    QCoreApplication app(argc, argv);
    try {
        qz::db::Database db(argv[1]);
        const auto result = db.query("select Type, Name, DataType from ExportCompTable order by Type, OrderIndex");
        const std::map<QString, QString> sheetNames = {{QStringLiteral("hp"), QStringLiteral("货品资料")},
                                                       {QStringLiteral("yg"), QStringLiteral("员工资料")}};
        std::vector<qz::client::XlsNamedSheet> sheets;
        for (const auto& row : result.rows) {
            const QString type = QString::fromStdString(row.at(0).asText()).toLower();
            const auto known = sheetNames.find(type);
            const QString name = known != sheetNames.end() ? known->second : type;
            if (sheets.empty() || sheets.back().name != name) sheets.push_back({name, {}});
            qz::client::ExcelTable& table = sheets.back().table;
            const QString title = QString::fromStdString(row.at(1).asText());
            table.titles << title;
            table.widths.push_back(std::max<double>(10, title.size() * 2 + 2));
        }
        if (sheets.empty()) throw std::runtime_error("the template has no import field map (ExportCompTable)");
        qz::client::writeXlsSheets(sheets, QString::fromLocal8Bit(argv[2]));
    } catch (const std::exception& e) {
        std::cerr << "importtemplates: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
