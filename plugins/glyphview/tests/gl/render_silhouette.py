"""Draws a mesh with VTK, offscreen, as a white-on-black mask.

Usage: render_silhouette.py MESH.stl CAMERA.txt MASK.png

CAMERA.txt holds one entry a line: "size W H", "parallel 0|1",
"position X Y Z", "focal X Y Z", "up X Y Z", "parallel_scale S" and
"view_angle DEGREES" (vertical). Exit status 77 when the vtk module is
missing, 0 when the mask was written.
"""
import sys

try:
    from vtkmodules.vtkIOGeometry import vtkSTLReader
    from vtkmodules.vtkIOImage import vtkPNGWriter
    from vtkmodules.vtkRenderingCore import (vtkActor, vtkPolyDataMapper, vtkRenderer, vtkRenderWindow,
                                             vtkWindowToImageFilter)
    import vtkmodules.vtkRenderingOpenGL2  # noqa: F401  (the OpenGL render window)
except ImportError:
    sys.exit(77)


def read_camera(path):
    values = {}
    with open(path, encoding="utf-8") as text:
        for line in text:
            fields = line.split()
            if fields:
                values[fields[0]] = [float(f) for f in fields[1:]]
    return values


def main(mesh_path, camera_path, mask_path):
    camera = read_camera(camera_path)
    width, height = (int(v) for v in camera["size"])

    reader = vtkSTLReader()
    reader.SetFileName(mesh_path)
    mapper = vtkPolyDataMapper()
    mapper.SetInputConnection(reader.GetOutputPort())
    actor = vtkActor()
    actor.SetMapper(mapper)
    surface = actor.GetProperty()
    surface.LightingOff()
    surface.SetColor(1.0, 1.0, 1.0)

    renderer = vtkRenderer()
    renderer.SetBackground(0.0, 0.0, 0.0)
    renderer.AddActor(actor)
    window = vtkRenderWindow()
    window.SetOffScreenRendering(1)
    window.SetMultiSamples(0)
    window.SetSize(width, height)
    window.AddRenderer(renderer)

    view = renderer.GetActiveCamera()
    view.SetPosition(*camera["position"])
    view.SetFocalPoint(*camera["focal"])
    view.SetViewUp(*camera["up"])
    view.SetParallelProjection(int(camera["parallel"][0]))
    view.SetParallelScale(camera["parallel_scale"][0])
    view.SetViewAngle(camera["view_angle"][0])
    renderer.ResetCameraClippingRange()
    window.Render()

    grab = vtkWindowToImageFilter()
    grab.SetInput(window)
    grab.SetInputBufferTypeToRGB()
    grab.ReadFrontBufferOff()
    grab.Update()
    writer = vtkPNGWriter()
    writer.SetFileName(mask_path)
    writer.SetInputConnection(grab.GetOutputPort())
    writer.Write()
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.stderr.write(__doc__)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
