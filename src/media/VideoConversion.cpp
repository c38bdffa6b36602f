/*
 * Prepares a stream's data for showing and playing through FFmpeg: a decoder opened for the
 * stream, RGB pictures at the frame's own size, and samples in the device's form. Both converters
 * keep their FFmpeg context from frame to frame and replace it when the incoming format changes.
 * TAudioParams describes one end of an audio conversion and owns its channel layout.
 */
#include "media/VideoConversion.h"

#include <wx/log.h>

// Returns an opened context that the caller must free, or null; a failure after the allocation
// frees it here.
AVCodecContext* OpenVideoDecoder(const AVStream* stream, int threads)
{
    const AVCodecParameters* parameters = stream->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (codec == nullptr) {
        av_log(nullptr, AV_LOG_ERROR, "No codec could be found with id %d\n",
               static_cast<int>(parameters->codec_id));
        return nullptr;
    }
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (context == nullptr) {
        return nullptr;
    }
    if (avcodec_parameters_to_context(context, parameters) < 0) {
        avcodec_free_context(&context);
        return nullptr;
    }
    context->pkt_timebase = stream->time_base;
    // The decoder's defaults (bug workarounds, error concealment, full resolution, automatic
    // IDCT) are the player's options.
    AVDictionary* options = nullptr;
    if (threads > 0) {
        av_dict_set_int(&options, "threads", threads, 0);
    } else {
        av_dict_set(&options, "threads", "auto", 0);
    }
    const int opened = avcodec_open2(context, codec, &options);
    // avcodec_open2 removes the options it knows from the dictionary, so an entry left over was
    // not recognised and makes the whole opening fail. The entry belongs to the dictionary: its
    // key is read before av_dict_free, and afterwards only the pointer is tested.
    const AVDictionaryEntry* unused = av_dict_get(options, "", nullptr, AV_DICT_IGNORE_SUFFIX);
    if (opened >= 0 && unused != nullptr) {
        av_log(nullptr, AV_LOG_ERROR, "Option %s not found.\n", unused->key);
    }
    av_dict_free(&options);
    if (opened < 0 || unused != nullptr) {
        avcodec_free_context(&context);
        return nullptr;
    }
    return context;
}

TPictureConverter::~TPictureConverter()
{
    sws_freeContext(m_context);
}

// The pixels need room for width * height * 3 bytes, in rows without padding: 640 x 480 takes
// 921600.
bool TPictureConverter::Convert(const AVFrame* frame, uint8_t* pixels)
{
    // Hands back the same context while size and format stay the same, else frees it and makes
    // another, so the old pointer must be overwritten.
    m_context =
        sws_getCachedContext(m_context, frame->width, frame->height,
                             static_cast<AVPixelFormat>(frame->format), frame->width, frame->height,
                             AV_PIX_FMT_RGB24, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    if (m_context == nullptr) {
        return false;
    }
    uint8_t* planes[4] = {pixels, nullptr, nullptr, nullptr};
    int strides[4] = {frame->width * 3, 0, 0, 0};
    sws_scale(m_context, frame->data, frame->linesize, 0, frame->height, planes, strides);
    return true;
}

TAudioParams::TAudioParams(const TAudioParams& other)
    : format(other.format), rate(other.rate), frameSize(other.frameSize),
      bytesPerSecond(other.bytesPerSecond)
{
    av_channel_layout_copy(&layout, &other.layout);
}

TAudioParams& TAudioParams::operator=(const TAudioParams& other)
{
    // Assigning to itself would release the layout before copying it.
    if (this != &other) {
        format = other.format;
        rate = other.rate;
        frameSize = other.frameSize;
        bytesPerSecond = other.bytesPerSecond;
        av_channel_layout_uninit(&layout);
        av_channel_layout_copy(&layout, &other.layout);
    }
    return *this;
}

TAudioParams::~TAudioParams()
{
    av_channel_layout_uninit(&layout);
}

bool TAudioParams::Assign(AVSampleFormat sampleFormat, int sampleRate,
                          const AVChannelLayout& channels)
{
    format = sampleFormat;
    rate = sampleRate;
    av_channel_layout_uninit(&layout);
    if (av_channel_layout_copy(&layout, &channels) < 0) {
        return false;
    }
    // With an alignment of 1 these are exact sizes: stereo 16-bit gives 4 bytes per frame and, at
    // 48000 Hz, 192000 per second. Invalid values give a negative size, which the return turns
    // into false.
    frameSize = av_samples_get_buffer_size(nullptr, layout.nb_channels, 1, format, 1);
    bytesPerSecond = av_samples_get_buffer_size(nullptr, layout.nb_channels, rate, format, 1);
    return rate > 0 && frameSize > 0 && bytesPerSecond > 0;
}

// The source starts out equal to the target, so frames already in the device's form need no
// resampler.
TAudioConverter::TAudioConverter(const TAudioParams& target)
    : m_source(target), m_target(target), m_output(new uint8_t[kOutputBufferSize])
{}

TAudioConverter::~TAudioConverter()
{
    swr_free(&m_resampler);
}

namespace {

// The frame's layout when it agrees with its channel count, else the default layout of that
// count.
AVChannelLayout FrameLayout(const AVFrame* frame)
{
    AVChannelLayout layout{};
    if (frame->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC &&
        av_channel_layout_check(&frame->ch_layout) != 0) {
        av_channel_layout_copy(&layout, &frame->ch_layout);
    } else {
        av_channel_layout_default(&layout, frame->ch_layout.nb_channels);
    }
    return layout;
}

wxString SampleFormatName(AVSampleFormat format)
{
    const char* name = av_get_sample_fmt_name(format);
    return name != nullptr ? wxString::FromUTF8(name) : wxString("none");
}

} // namespace

// On success data points either into the frame or into m_output, so it holds only until the frame
// is reused or the next Convert.
int TAudioConverter::Convert(const AVFrame* frame, const uint8_t*& data)
{
    const auto format = static_cast<AVSampleFormat>(frame->format);
    AVChannelLayout layout = FrameLayout(frame);
    const int channels = layout.nb_channels;
    const int dataSize =
        av_samples_get_buffer_size(nullptr, channels, frame->nb_samples, format, 1);
    if (dataSize < 0 || channels <= 0 || frame->sample_rate <= 0) {
        av_channel_layout_uninit(&layout);
        return -1;
    }
    if (format != m_source.format || frame->sample_rate != m_source.rate ||
        av_channel_layout_compare(&layout, &m_source.layout) != 0) {
        swr_free(&m_resampler);
        if (swr_alloc_set_opts2(&m_resampler, &m_target.layout, m_target.format, m_target.rate,
                                &layout, format, frame->sample_rate, 0, nullptr) < 0 ||
            swr_init(m_resampler) < 0) {
            wxLogError("Cannot create sample rate converter for conversion of %d Hz %s %d "
                       "channels to %d Hz %s %d channels!",
                       frame->sample_rate, SampleFormatName(format), channels, m_target.rate,
                       SampleFormatName(m_target.format), m_target.GetChannelCount());
            swr_free(&m_resampler);
            av_channel_layout_uninit(&layout);
            return -1;
        }
        // Recorded only once the resampler works, so after a failure the next such frame tries
        // again.
        m_source.Assign(format, frame->sample_rate, layout);
    }
    av_channel_layout_uninit(&layout);
    if (m_resampler == nullptr) {
        data = frame->extended_data[0];
        return dataSize;
    }
    const int bytesPerSample = av_get_bytes_per_sample(m_target.format);
    // In samples per channel, as swr_convert counts: for stereo 16-bit, a quarter of the buffer's
    // bytes.
    const int limit = kOutputBufferSize / m_target.GetChannelCount() / bytesPerSample;
    uint8_t* output[1] = {m_output.get()};
    const int converted =
        swr_convert(m_resampler, output, limit, const_cast<const uint8_t**>(frame->extended_data),
                    frame->nb_samples);
    if (converted < 0) {
        wxLogError("swr_convert() failed");
        return -1;
    }
    // Output filled to the limit may mean that samples are still waiting in the resampler;
    // restarting it discards them.
    if (converted == limit) {
        wxLogWarning("audio buffer is probably too small");
        if (swr_init(m_resampler) < 0) {
            // The next frame makes a new one.
            swr_free(&m_resampler);
            // No frame that reaches the comparison above has a rate of 0, so the source cannot
            // match.
            m_source.rate = 0;
        }
    }
    data = m_output.get();
    return converted * m_target.GetChannelCount() * bytesPerSample;
}
