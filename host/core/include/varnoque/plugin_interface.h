#pragma once

#include <varnoque/action_item.h>

#include <QtPlugin>

/// What the host asks of a plug-in's root object. It calls these operations by position: keep their order.
class VARNOQUE_API VarnoquePluginInterface {
public:
    virtual ~VarnoquePluginInterface();

    /// A new action with every parameter at its default, owned by the caller; null past the end of the catalogue.
    virtual ActionItem* createAction(int index, qint32 flags) = 0;
    virtual void idleHook() = 0;
    virtual double interfaceVersion() = 0;
    virtual void* firstZeroQuery() = 0;
    virtual void* secondZeroQuery() = 0;
    virtual ActionItem* xmlNodeQuery(XMLNode node) = 0;
};

#define VARNOQUE_PLUGIN_INTERFACE_ID "VarnoquePluginInterface/1.0"
Q_DECLARE_INTERFACE(VarnoquePluginInterface, VARNOQUE_PLUGIN_INTERFACE_ID)
