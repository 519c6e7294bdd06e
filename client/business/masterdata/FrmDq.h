// TfrmDq "地区资料": the regions (table DQ) as a tree editor; in select mode a picker that hands
// back the region's name. The region with ID 1 is the root of the tree and stays; a region that
// customers or suppliers use is not deleted; a re-keyed region takes its sub-regions, customers and
// suppliers along.
#pragma once

#include "client/business/masterdata/CodeTreeFrm.h"

namespace qz::client {

class TfrmDq : public TCodeTreeFrm {
    Q_OBJECT
public:
    explicit TfrmDq(QWidget* parent = nullptr);

    QString FSelName;  // select mode: the chosen region's name

    void FormShow() override;
    void GetSearchModalValue() override;
};

}  // namespace qz::client
