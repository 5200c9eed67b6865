#pragma once
// KRVCursor: one pointer shape of the framework, known by its cursor type
// number. Cursors are shared and never freed; KRVCreateCursor hands them out.
//
// The shape is a portable name for what the pointer looks like; the window
// system turns it into its own pointer (docs/canvas.md lists the types).

class KRVCursor {
  public:
    enum Shape {
        Arrow,
        IBeam,
        Cross,
        Wait,
        PointingHand,
        OpenHand,
        ClosedHand,
        Forbidden,
        SizeHorizontal,
        SizeVertical,
        SizeDiagonal,      // bottom-left to top-right
        SizeBackDiagonal,  // top-left to bottom-right
        SizeAll,
        ZoomIn,
        ZoomOut,
        Rotate,
        Pencil,
        Blank
    };

    KRVCursor(int type, Shape shape) : m_type(type), m_shape(shape) {}

    int inq_type() const { return m_type; }
    Shape inq_shape() const { return m_shape; }

  private:
    int m_type;
    Shape m_shape;
};
