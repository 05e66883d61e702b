/*
 * Displays video frames pushed from any thread in an OpenGL widget. showImage and showYUVImage
 * check and copy a frame, count it in pendingFrames up to kMaxPendingFrames, queue it under
 * queueMutex and emit a signal connected to this object, so takeFrame runs in the widget's thread
 * once per frame. takeFrame uploads the oldest frame into textures, either one BGRA texture or
 * three luminance planes, and schedules a repaint. paintGL then draws the packed texture with
 * fixed-function calls, or the planes through a YUV-to-RGB shader. A frame with no data clears the
 * picture, and GL objects are made lazily and released when the context goes away.
 */
#include "widgets/video/QRNVideoShowWidget.h"

#include <QByteArray>
#include <QMutex>
#include <QMutexLocker>
#include <QOpenGLContext>
#include <QOpenGLFunctions_2_0>
#include <QtDebug>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>

namespace {

// Frames waiting beyond this are dropped: it bounds what a stalled GUI thread holds.
constexpr int kMaxPendingFrames = 9;
// Smallest texture side, even for tiny frames.
constexpr int kMinTextureSide = 128;

int powerOfTwoAtLeast(int n)
{
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

// Texture sides are powers of two and at least kMinTextureSide: 300 gives 512, and 50 gives 128.
int textureSide(int n)
{
    return std::max(kMinTextureSide, powerOfTwoAtLeast(n));
}

// Passes the position through and hands the texture coordinate to the fragment shader;
// buildProgram binds attributes 0 and 1 to these names.
const char* const kVertexShader =
    "attribute vec4 vPosition;\n"
    "attribute vec2 a_texCoord;\n"
    "varying vec2 tc;\n"
    "void main()\n"
    "{\n"
    "    gl_Position = vPosition;\n"
    "    tc = a_texCoord;\n"
    "}\n";

// Studio-range BT.601 to RGB.
const char* const kFragmentShader =
    "varying vec2 tc;\n"
    "uniform sampler2D SamplerY;\n"
    "uniform sampler2D SamplerU;\n"
    "uniform sampler2D SamplerV;\n"
    "void main()\n"
    "{\n"
    "    vec3 yuv;\n"
    "    yuv.x = texture2D(SamplerY, tc).r - 0.0625;\n"
    "    yuv.y = texture2D(SamplerU, tc).r - 0.5;\n"
    "    yuv.z = texture2D(SamplerV, tc).r - 0.5;\n"
    "    vec3 rgb = mat3(1.164, 1.164, 1.164,\n"
    "                    0.0, -0.392, 2.017,\n"
    "                    1.596, -0.813, 0.0) * yuv;\n"
    "    gl_FragColor = vec4(rgb, 1.0);\n"
    "}\n";

} // namespace

// One queued picture: plane0 alone for packed BGRA, or Y, U and V planes with their row strides;
// no plane0 means the picture is cleared.
struct QRNVideoShowWidget::Frame
{
    unsigned int width = 0;
    unsigned int height = 0;
    std::unique_ptr<unsigned char[]> plane0;
    std::unique_ptr<unsigned char[]> plane1;
    std::unique_ptr<unsigned char[]> plane2;
    int stride0 = 0;
    int stride1 = 0;
    int stride2 = 0;
};

// GL objects and texture geometry used when uploading and drawing, plus the frame queue and
// pending count that queueMutex guards.
struct QRNVideoShowWidget::Private
{
    GLuint rgbTexture = 0;
    GLuint yTexture = 0;
    GLuint uTexture = 0;
    GLuint vTexture = 0;
    GLuint program = 0;
    GLuint vertexShader = 0;
    GLuint fragmentShader = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    int textureWidth = 0;
    int textureHeight = 0;
    // Fraction of the texture the picture covers; used as the far texture coordinates so that
    // padding is not drawn.
    float texCoordS = 1.0f;
    float texCoordT = 1.0f;
    // Frames reserved but not yet finished by takeFrame, including the one being uploaded;
    // compared against kMaxPendingFrames.
    int pendingFrames = 0;
    QMutex queueMutex;
    std::deque<std::unique_ptr<Frame>> frameQueue;
    QColor backgroundColor = QColor(0, 0, 0, 255);

    // Context the cached functions belong to; a different context makes gl() fetch them again.
    QOpenGLContext* functionsContext = nullptr;
    QOpenGLFunctions_2_0* functions = nullptr;

    // The legacy functions of the widget's context, or null when there is none to draw with.
    QOpenGLFunctions_2_0* gl(QOpenGLWidget* widget)
    {
        // Functions are initialised with the context current, and only when the context changes.
        QOpenGLContext* context = widget->context();
        if (!context || !context->isValid())
            return nullptr;
        if (context != functionsContext) {
            functionsContext = context;
            functions = context->versionFunctions<QOpenGLFunctions_2_0>();
            widget->makeCurrent();
            if (functions && !functions->initializeOpenGLFunctions())
                functions = nullptr;
        }
        return functions;
    }
};

// Own signals to own slots: emitted from another thread they are queued, so takeFrame and all GL
// work run in the widget's thread.
QRNVideoShowWidget::QRNVideoShowWidget(QWidget* parent)
    : QOpenGLWidget(parent)
    , d(new Private)
{
    setAttribute(Qt::WA_MouseTracking);
    connect(this, &QRNVideoShowWidget::emitDrawImageData, this, &QRNVideoShowWidget::drawImageData);
    connect(this, &QRNVideoShowWidget::emitDrawYUVImageData, this, &QRNVideoShowWidget::drawYUVImageData);
}

QRNVideoShowWidget::~QRNVideoShowWidget()
{
    // Releases GL objects while the context still exists and drops queued frames.
    reset();
    // The base destructor ends the context after the record is gone.
    if (QOpenGLContext* current = context())
        disconnect(current, nullptr, this, nullptr);
    delete d;
}

// Counts a frame under the lock, or refuses it with the message on stdout when kMaxPendingFrames
// are already waiting.
bool QRNVideoShowWidget::reserveSlot(const char* dropMessage)
{
    QMutexLocker lock(&d->queueMutex);
    if (d->pendingFrames >= kMaxPendingFrames) {
        std::fputs(dropMessage, stdout);
        std::fflush(stdout);
        return false;
    }
    ++d->pendingFrames;
    return true;
}

// Takes ownership of the frame; the lock is held only for the push.
void QRNVideoShowWidget::enqueue(Frame* frame)
{
    {
        QMutexLocker lock(&d->queueMutex);
        d->frameQueue.emplace_back(frame);
    }
}

// Copies a BGRA picture so the caller's buffer can be reused at once. Null data queues an empty
// frame that clears the picture; such frames are counted but never refused.
void QRNVideoShowWidget::showImage(unsigned char* data, unsigned int width, unsigned int height,
                                   unsigned int stride)
{
    auto frame = std::make_unique<Frame>();
    if (data) {
        // A row shorter than its pixels, or a picture too large to address, would make the
        // upload read beyond the copy.
        if (width == 0 || height == 0 || stride < 4ull * width || stride > 0x7fffffffu
            || quint64(stride) * height > 0x7fffffffu) {
            qWarning("showImage: refused a frame of %ux%u with stride %u", width, height, stride);
            return;
        }
        if (!reserveSlot("showImage too slow...\n"))
            return;
        // Example: 1920 by 1080 with stride 7680 copies 8,294,400 bytes, padding included.
        const size_t bytes = size_t(height) * stride;
        frame->plane0.reset(new unsigned char[bytes]);
        std::memcpy(frame->plane0.get(), data, bytes);
        frame->stride0 = int(stride);
    } else {
        QMutexLocker lock(&d->queueMutex);
        ++d->pendingFrames;
    }
    frame->width = width;
    frame->height = height;
    enqueue(frame.release());
    emit emitDrawImageData();
}

// Copies three planes of 4:2:0 video, with chroma at half width and half height, rounded up. An
// odd height gets one extra luma row, a copy of the last, so every chroma row pairs with two luma
// rows.
void QRNVideoShowWidget::showYUVImage(unsigned char** planes, int width, int height, int* strides)
{
    auto frame = std::make_unique<Frame>();
    const bool hasData = planes && planes[0] && planes[1] && planes[2] && strides;
    if (hasData) {
        // The width rounded up to even, then halved: 1281 gives 641.
        const int chromaWidth = ((width + 1) & ~1) / 2;
        // The luma limit allows height plus one rows because of the duplicated row.
        if (width <= 0 || height <= 0 || strides[0] < width || strides[1] < chromaWidth
            || strides[2] < chromaWidth || quint64(strides[0]) * (quint64(height) + 1) > 0x7fffffffu
            || quint64(std::max(strides[1], strides[2])) * quint64(height) > 0x7fffffffu) {
            qWarning("showYUVImage: refused a frame of %dx%d with strides %d, %d, %d", width, height,
                     strides[0], strides[1], strides[2]);
            return;
        }
        if (!reserveSlot("showYUVImage too slow...\n"))
            return;
        // Example: height 721 gives 722 luma rows and 361 chroma rows.
        const int evenHeight = (height + 1) & ~1;
        const int chromaRows = evenHeight / 2;

        const size_t yRowBytes = size_t(strides[0]);
        frame->plane0.reset(new unsigned char[size_t(evenHeight) * yRowBytes]);
        std::memcpy(frame->plane0.get(), planes[0], size_t(height) * yRowBytes);
        if (evenHeight != height)
            std::memcpy(frame->plane0.get() + size_t(height) * yRowBytes,
                        planes[0] + size_t(height - 1) * yRowBytes, yRowBytes);

        std::unique_ptr<unsigned char[]>* chroma[2] = {&frame->plane1, &frame->plane2};
        for (int p = 0; p < 2; ++p) {
            const size_t rowBytes = size_t(strides[p + 1]);
            chroma[p]->reset(new unsigned char[size_t(chromaRows) * rowBytes]);
            unsigned char* dst = chroma[p]->get();
            // Each chroma plane is read for chromaRows rows at its full stride, so the caller's
            // planes must hold that many.
            std::memcpy(dst, planes[p + 1], size_t(chromaRows) * rowBytes);
            // Neutral chroma right of the picture keeps linear filtering at the edge free of fringes.
            for (int row = 0; row < chromaRows; ++row)
                std::memset(dst + row * rowBytes + chromaWidth, 128, rowBytes - size_t(chromaWidth));
        }
        frame->stride0 = strides[0];
        frame->stride1 = strides[1];
        frame->stride2 = strides[2];
    } else {
        QMutexLocker lock(&d->queueMutex);
        ++d->pendingFrames;
    }
    // Negative sizes of an empty frame are stored as 0.
    frame->width = unsigned(std::max(width, 0));
    frame->height = unsigned(std::max(height, 0));
    enqueue(frame.release());
    emit emitDrawYUVImageData();
}

void QRNVideoShowWidget::setBackgroundColor(const QColor& color)
{
    d->backgroundColor = color;
}

void QRNVideoShowWidget::setUpdatesEnabled(bool)
{
}

void QRNVideoShowWidget::drawImageData()
{
    takeFrame();
}

void QRNVideoShowWidget::drawYUVImageData()
{
    takeFrame();
}

// One frame per signal: each enqueue emits once, so pops and signals pair up. Without a usable
// context the frame is dropped, but the pending count still falls.
void QRNVideoShowWidget::takeFrame()
{
    std::unique_ptr<Frame> frame;
    {
        QMutexLocker lock(&d->queueMutex);
        if (d->frameQueue.empty())
            return;
        frame = std::move(d->frameQueue.front());
        d->frameQueue.pop_front();
    }

    if (d->gl(this)) {
        makeCurrent();
        // An empty frame zeroes the frame size, which paintGL treats as nothing to draw.
        if (!frame->plane0) {
            d->frameWidth = d->frameHeight = 0;
            d->textureWidth = d->textureHeight = 0;
        } else if (!frame->plane1) {
            uploadPacked(*frame);
        } else {
            uploadYUV(*frame);
        }
        doneCurrent();
        update();
    }
    // The frame's memory is freed before its slot is given back.
    frame.reset();

    QMutexLocker lock(&d->queueMutex);
    --d->pendingFrames;
}

// Uploads a BGRA frame into one texture. The texture width comes from the stride, so row padding
// is uploaded too and texCoordS cuts it off: stride 7680 gives 1920 pixels, a 2048 side and a
// texCoordS of 0.9375; height 1080 gives 2048 and a texCoordT of about 0.527.
void QRNVideoShowWidget::uploadPacked(Frame& frame)
{
    QOpenGLFunctions_2_0* gl = d->gl(this);
    const int w = int(frame.width);
    const int h = int(frame.height);
    const int s = frame.stride0;

    if (!d->rgbTexture) {
        gl->glActiveTexture(GL_TEXTURE0);
        gl->glEnable(GL_TEXTURE_2D);
        gl->glUseProgram(0);
        gl->glGenTextures(1, &d->rgbTexture);
    }
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, d->rgbTexture);
    // A new texture is allocated when the frame size changes or the rows outgrow it; otherwise
    // only the pixels are replaced.
    if (w != d->frameWidth || h != d->frameHeight || s > 4 * d->textureWidth) {
        d->textureWidth = textureSide(s / 4);
        d->textureHeight = textureSide(h);
        d->frameWidth = w;
        d->frameHeight = h;
        d->texCoordS = float(w) / d->textureWidth;
        d->texCoordT = float(h) / d->textureHeight;
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, d->textureWidth, d->textureHeight, 0, GL_BGRA,
                         GL_UNSIGNED_BYTE, nullptr);
    }
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, s / 4, h, GL_BGRA, GL_UNSIGNED_BYTE, frame.plane0.get());
}

// Uploads Y, U and V into three luminance textures on units 0 to 2. The chroma textures are
// exactly half the luma texture in each direction, so one texture coordinate addresses matching
// samples in all three.
void QRNVideoShowWidget::uploadYUV(Frame& frame)
{
    QOpenGLFunctions_2_0* gl = d->gl(this);
    const int w = int(frame.width);
    const int h = int(frame.height);
    const int evenHeight = (h + 1) & ~1;
    const int sY = frame.stride0;
    const int sU = frame.stride1;
    const int sV = frame.stride2;

    if (!d->program) {
        gl->glActiveTexture(GL_TEXTURE0);
        gl->glEnable(GL_TEXTURE_2D);
        if (buildProgram())
            gl->glUseProgram(d->program);
    }
    // The planes go to textures even without a program; a later frame may build one.
    if (!d->yTexture) {
        GLuint names[3];
        gl->glGenTextures(3, names);
        d->yTexture = names[0];
        d->uTexture = names[1];
        d->vTexture = names[2];
    }

    const GLuint textures[3] = {d->yTexture, d->uTexture, d->vTexture};
    if (w != d->frameWidth || h != d->frameHeight || sY > d->textureWidth || sU > d->textureWidth / 2
        || sV > d->textureWidth / 2) {
        // Wide enough for the luma stride and for twice either chroma stride: strides of 1920, 960
        // and 960 give 2048, with chroma textures 1024 wide.
        d->textureWidth = textureSide(std::max(sY, 2 * std::max(sU, sV)));
        d->textureHeight = textureSide(h);
        d->frameWidth = w;
        d->frameHeight = h;
        d->texCoordS = float(w) / d->textureWidth;
        d->texCoordT = float(h) / d->textureHeight;

        // A fresh surface shows black: studio-range black luma and neutral chroma.
        const QByteArray black(d->textureWidth * d->textureHeight, char(16));
        const QByteArray neutral((d->textureWidth / 2) * (d->textureHeight / 2), char(128));
        gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (int unit = 0; unit < 3; ++unit) {
            const bool luma = unit == 0;
            gl->glActiveTexture(GL_TEXTURE0 + unit);
            gl->glBindTexture(GL_TEXTURE_2D, textures[unit]);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, luma ? d->textureWidth : d->textureWidth / 2,
                             luma ? d->textureHeight : d->textureHeight / 2, 0, GL_LUMINANCE,
                             GL_UNSIGNED_BYTE, luma ? black.constData() : neutral.constData());
        }
    }

    // Strides need not be multiples of four: rows are read byte-packed.
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Whole strides and the even row count are uploaded; texCoordS and texCoordT keep the padding
    // and the extra row off screen.
    const int widths[3] = {sY, sU, sV};
    const int heights[3] = {evenHeight, evenHeight / 2, evenHeight / 2};
    const unsigned char* planes[3] = {frame.plane0.get(), frame.plane1.get(), frame.plane2.get()};
    for (int unit = 0; unit < 3; ++unit) {
        gl->glActiveTexture(GL_TEXTURE0 + unit);
        gl->glBindTexture(GL_TEXTURE_2D, textures[unit]);
        gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, widths[unit], heights[unit], GL_LUMINANCE,
                            GL_UNSIGNED_BYTE, planes[unit]);
    }
    // Restores GL's default alignment of 4.
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

namespace {

// Reads a shader's or program's log and drops it: nothing in the program shows it.
void discardInfoLog(QOpenGLFunctions_2_0* gl, GLuint name,
                    void (QOpenGLFunctions_2_0::*getParameter)(GLuint, GLenum, GLint*),
                    void (QOpenGLFunctions_2_0::*getLog)(GLuint, GLsizei, GLsizei*, GLchar*))
{
    GLint length = 0;
    (gl->*getParameter)(name, GL_INFO_LOG_LENGTH, &length);
    if (length > 0) {
        QByteArray log(length, '\0');
        (gl->*getLog)(name, length, nullptr, log.data());
    }
}

// Returns the compiled shader, or 0 after deleting it when compilation fails.
GLuint compileShader(QOpenGLFunctions_2_0* gl, GLenum kind, const char* source)
{
    const GLuint shader = gl->glCreateShader(kind);
    gl->glShaderSource(shader, 1, &source, nullptr);
    gl->glCompileShader(shader);
    GLint ok = GL_FALSE;
    gl->glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE)
        return shader;
    discardInfoLog(gl, shader, &QOpenGLFunctions_2_0::glGetShaderiv, &QOpenGLFunctions_2_0::glGetShaderInfoLog);
    gl->glDeleteShader(shader);
    return 0;
}

} // namespace

// Compiles both shaders and links them with the position at attribute 0 and the texture coordinate
// at 1. On any failure every object made here is deleted and d->program stays 0; on success the
// program and both shaders are kept until releaseGL.
bool QRNVideoShowWidget::buildProgram()
{
    QOpenGLFunctions_2_0* gl = d->gl(this);
    const GLuint vertex = compileShader(gl, GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragment = vertex ? compileShader(gl, GL_FRAGMENT_SHADER, kFragmentShader) : 0;
    if (!vertex || !fragment) {
        if (vertex)
            gl->glDeleteShader(vertex);
        return false;
    }
    const GLuint program = gl->glCreateProgram();
    gl->glAttachShader(program, vertex);
    gl->glAttachShader(program, fragment);
    // Attribute locations only take effect at link time.
    gl->glBindAttribLocation(program, 0, "vPosition");
    gl->glBindAttribLocation(program, 1, "a_texCoord");
    gl->glLinkProgram(program);
    GLint ok = GL_FALSE;
    gl->glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        discardInfoLog(gl, program, &QOpenGLFunctions_2_0::glGetProgramiv,
                       &QOpenGLFunctions_2_0::glGetProgramInfoLog);
        gl->glDeleteProgram(program);
        gl->glDeleteShader(vertex);
        gl->glDeleteShader(fragment);
        return false;
    }
    d->program = program;
    d->vertexShader = vertex;
    d->fragmentShader = fragment;
    return true;
}

// Deletes GL objects only when a context is usable, then zeroes every name and size in either
// case, so the next frame rebuilds them.
void QRNVideoShowWidget::releaseGL()
{
    if (QOpenGLFunctions_2_0* gl = d->gl(this)) {
        makeCurrent();
        GLuint* textures[4] = {&d->rgbTexture, &d->yTexture, &d->uTexture, &d->vTexture};
        for (GLuint* texture : textures) {
            if (*texture)
                gl->glDeleteTextures(1, texture);
        }
        if (d->program)
            gl->glDeleteProgram(d->program);
        if (d->vertexShader)
            gl->glDeleteShader(d->vertexShader);
        if (d->fragmentShader)
            gl->glDeleteShader(d->fragmentShader);
        doneCurrent();
    }
    d->rgbTexture = d->yTexture = d->uTexture = d->vTexture = 0;
    d->program = d->vertexShader = d->fragmentShader = 0;
    d->frameWidth = d->frameHeight = 0;
    d->textureWidth = d->textureHeight = 0;
    d->texCoordS = d->texCoordT = 1.0f;
}

// pendingFrames drops to 0 with the queue; signals still queued for dropped frames find the queue
// empty and return before decrementing.
void QRNVideoShowWidget::reset()
{
    releaseGL();
    QMutexLocker lock(&d->queueMutex);
    d->frameQueue.clear();
    d->pendingFrames = 0;
}

// Clearing functionsContext makes gl() fetch and initialise functions again for whatever context
// comes next.
void QRNVideoShowWidget::initializeGL()
{
    makeCurrent();
    // Moving to another window replaces the context: its objects go with the old one.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
        releaseGL();
        d->functionsContext = nullptr;
        d->functions = nullptr;
    });
}

void QRNVideoShowWidget::resizeGL(int width, int height)
{
    makeCurrent();
    if (QOpenGLFunctions_2_0* gl = d->gl(this))
        gl->glViewport(0, 0, width, height);
}

// Clears to the background colour at full opacity, then draws the packed texture when one exists,
// else the YUV planes through the program; with no frame size only the clear shows.
void QRNVideoShowWidget::paintGL()
{
    makeCurrent();
    QOpenGLFunctions_2_0* gl = d->gl(this);
    if (!gl)
        return;
    const QColor& bg = d->backgroundColor;
    gl->glClearColor(GLfloat(bg.redF()), GLfloat(bg.greenF()), GLfloat(bg.blueF()), 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    if (d->frameWidth == 0 || d->frameHeight == 0) {
        gl->glFlush();
        return;
    }

    const GLfloat s = d->texCoordS;
    const GLfloat t = d->texCoordT;
    if (d->rgbTexture) {
        // A program left selected by earlier YUV frames must not shade the packed picture.
        gl->glUseProgram(0);
        gl->glActiveTexture(GL_TEXTURE0);
        gl->glEnable(GL_TEXTURE_2D);
        gl->glBindTexture(GL_TEXTURE_2D, d->rgbTexture);
        // Texture coordinate 0, where the first uploaded row lies, goes to the top edge; s and t
        // stop at the picture's edge.
        gl->glBegin(GL_QUADS);
        gl->glTexCoord2f(0, 0);
        gl->glVertex2f(-1, 1);
        gl->glTexCoord2f(0, t);
        gl->glVertex2f(-1, -1);
        gl->glTexCoord2f(s, t);
        gl->glVertex2f(1, -1);
        gl->glTexCoord2f(s, 0);
        gl->glVertex2f(1, 1);
        gl->glEnd();
    } else if (d->program) {
        gl->glUseProgram(d->program);
        // A strip over the whole viewport, starting bottom left; t at the bottom matches the quad
        // above.
        static const GLfloat positions[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        const GLfloat coords[] = {0, t, s, t, 0, 0, s, 0};
        gl->glBindAttribLocation(d->program, 0, "vPosition");
        gl->glBindAttribLocation(d->program, 1, "a_texCoord");
        // With no buffer bound, the attribute pointers read these client arrays.
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, positions);
        gl->glEnableVertexAttribArray(0);
        gl->glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, coords);
        gl->glEnableVertexAttribArray(1);

        const char* samplers[3] = {"SamplerY", "SamplerU", "SamplerV"};
        const GLuint textures[3] = {d->yTexture, d->uTexture, d->vTexture};
        for (int unit = 0; unit < 3; ++unit) {
            gl->glActiveTexture(GL_TEXTURE0 + unit);
            gl->glBindTexture(GL_TEXTURE_2D, textures[unit]);
            // Each sampler is pointed at the unit its plane was bound to.
            gl->glUniform1i(gl->glGetUniformLocation(d->program, samplers[unit]), unit);
        }
        gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        gl->glDisableVertexAttribArray(0);
        gl->glDisableVertexAttribArray(1);
    }
    gl->glFlush();
}
