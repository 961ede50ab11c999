#pragma once

#include "TakuWnd.h"

// The three-dimensional table (718 x 660): standing tiles with their thickness, no wall; the
// centre display sits in the lower left corner.
class CTakuWnd_Solid : public CTakuWnd {
    Q_OBJECT

public:
    explicit CTakuWnd_Solid(QWidget* parent = nullptr);

protected:
    const SLayout& Layout() const override { return m_layout; }

private:
    SLayout m_layout;
};
