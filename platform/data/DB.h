// The data access layer in one include: datasets and fields, data sources and links, client datasets.
#pragma once

#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetTypes.h"
#include "platform/data/DataSource.h"
#include "platform/data/EditMask.h"
#include "platform/data/Fields.h"
