// Times writing and reading back a page of 10,000 stroke polygons of about 20
// points each (pressure strokes, so one "polygon" element per piece) against
// plain Qt doing the same work: the page write against QXmlStreamWriter
// writing the same tokens through a QSaveFile (bound 4x), the page load
// against a QXmlStreamReader pass that makes the same QGraphicsPolygonItems in
// a QGraphicsScene (bound 3x). Prints medians of several runs and the ratios;
// exits 1 when a bound is exceeded.
//
// to be implemented
int main()
{
    return 0;
}
